#include "shell.h"

#include "core/app_options.h"
#include "core/app_paths.h"
#include "core/run_mode.h"
#include "core/startup_phases.h"
#include "platform/single_instance.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickWindow>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(Vesnor_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vesnor_PagesPlugin)

using namespace vesnor;

int main(int argc, char** argv) {
    StartupPhases::mark("main");
    RunModeHolder::set(RunMode::production);
    // The video engine draws through OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // The in-app web view (loaded only when a web game is first shown) hands its pictures to the
    // window through a shared OpenGL context, which must exist before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vesnor"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vesnor"));
    // The installed desktop entry and icon carry this name (packaging/).
    QGuiApplication::setDesktopFileName(QStringLiteral("tv.vesnor.Vesnor"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/icon_logo_win_40.png")));
    // libmpv needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    StartupPhases::mark("QGuiApplication");

    const QStringList arguments = app.arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << "Usage: vesnor [options]\n" << AppOptions::usage();
        return 0;
    }
    QString error;
    const auto options = AppOptions::parse(arguments, &error);
    if (!options) {
        QTextStream(stderr) << error << "\n\n" << AppOptions::usage();
        return 2;
    }
    AppOptionsHolder::set(*options);

    // One client per profile folder: a second start brings the running one forward and ends.
    SingleInstance instance(AppPaths::ensure(AppPaths::dataDir()));
    if (!instance.claim())
        return 0;

    Shell shell;
    if (!shell.start(&error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, shell.window(),
                     [&shell] { SingleInstance::bringToFront(shell.window()); });
    int code = QGuiApplication::exec();
    // Closing the window that says why start-up failed still ends the run as a failure.
    if (shell.failed() && code == 0)
        code = 1;
    shell.shutdown();
    return code;
}
