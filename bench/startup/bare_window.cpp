// The baseline: the smallest Qt Quick window, shown and grabbed after its first frame like the client,
// with the same start-up phase marks where it has the same steps.
#include "core/startup_phases.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

using vesnor::StartupPhases;

int main(int argc, char** argv) {
    StartupPhases::mark("main");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    StartupPhases::mark("QGuiApplication");
    QQuickWindow window;
    window.setColor(QColor(0xFF121212));
    window.resize(1400, 864);
    StartupPhases::mark("window");
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window] {
        static bool once = false;
        if (once)
            return;
        once = true;
        StartupPhases::mark("first frame");
        StartupPhases::print();
        QTimer::singleShot(0, &window, [&window] {
            window.grabWindow().save(QStringLiteral("/dev/null"), "PNG");
            QTextStream(stdout) << "captured" << Qt::endl;
        });
    });
    window.show();
    return QGuiApplication::exec();
}
