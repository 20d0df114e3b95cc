#include "shell.h"

#include "demo.h"
#include "global.h"
#include "i18n/context_free_translator.h"
#include "page_wiring.h"

#include "core/app_options.h"
#include "core/app_pages.h"
#include "core/detach.h"
#include "core/registry.h"
#include "core/startup_phases.h"
#include "devserver/dev_server.h"
#include "pages/side_bar/side_bar_controller.h"
#include "pages/video_player/video_player_controller.h"
#include "platform/media_controls.h"
#include "platform/mpv_library.h"
#include "platform/video_engine.h"
#include "services/localization_service.h"
#include "widgets/network_image_factory.h"
#include "widgets/network_image_provider.h"

#include <QCoroSignal>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace vesnor {

namespace {

// For the start-up benchmark: the first frame that shows the side bar's channels (at the first frame
// when the last run kept them, else once the live list is in).
void markChannelsDrawn(QQuickWindow* window) {
    if (!StartupPhases::enabled())
        return;
    auto* sideBar = SideBarController::to();
    const auto onNextFrame = [window] {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection] {
            QObject::disconnect(*connection);
            StartupPhases::mark("side bar channels drawn");
            StartupPhases::print();
        });
    };
    if (!sideBar->channels().isEmpty()) {
        onNextFrame();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(sideBar, &SideBarController::channelsChanged, window, [connection, sideBar, onNextFrame] {
        if (sideBar->channels().isEmpty())
            return;
        QObject::disconnect(*connection);
        onNextFrame();
    });
}

} // namespace

Shell::Shell() = default;

Shell::~Shell() { shutdown(); }

bool Shell::start(QString* error) {
    AppOptions options = AppOptionsHolder::get();
    if (options.demo) {
        m_demo = startDemoBackend(options, m_demoMedia);
        if (!m_demo) {
            if (error)
                *error = QStringLiteral("the demo backend could not start");
            return false;
        }
        AppOptionsHolder::set(options);
        StartupPhases::mark("demo backend");
    }
    // Media trust follows --ca-file (or the demo backend's CA), like the API's.
    auto engineOptions = VideoEngine::defaultOptions();
    engineOptions.caFile = options.caFile;
    VideoEngine::setDefaultOptions(engineOptions);
    // The first frame plays nothing: the players' engines wait for their library until it is out.
    MpvLibrary::setDeferred(true);
    m_imageFactory = std::make_unique<NetworkImageFactory>();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Qt 6.4 does not look for the compiled-in modules there by itself.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    NetworkImageProvider::install(m_engine.get(), m_imageFactory.get());
    StartupPhases::mark("QML engine");
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Vesnor/Pages/root/Main.qml")));
    StartupPhases::mark("QML load");
    const auto roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!m_window) {
        if (error)
            *error = QStringLiteral("the main window could not be loaded");
        return false;
    }
    // The shell's one named route is the root frame; everything else lives inside it or is a dialog.
    RouteObservers::didPush(AppPages::root);
    detach(run());
    // The root frame's first text and pictures need the font database, a face for Chinese text and
    // the list of picture formats. The UI thread is idle while the services start: it prepares them
    // then rather than in the frame's build.
    QTimer::singleShot(0, m_window, [] {
        QFontMetricsF(QGuiApplication::font()).horizontalAdvance(QStringLiteral("发现"));
        QImageReader::supportedImageFormats();
        StartupPhases::mark("text and pictures prepared");
    });
    return true;
}

QCoro::Task<> Shell::run() {
    try {
        // Its own statement: g++ 12 destroys temporaries inside a co_await expression twice.
        auto starting = Global::init(m_window, m_packageInstaller);
        co_await std::move(starting);
        // The frame's controllers are there before the frame is built.
        registerRootFrame();
        connectMediaControls(*Registry::find<VideoPlayerController>(), makeSystemMediaControls(m_window), m_window);
    } catch (...) {
        // The shell is not started; the crash path records what it can, the viewer is told why.
        m_failed = true;
        reportCurrentException();
        QString reason;
        try {
            throw;
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        } catch (...) {
        }
        showFailure(reason);
        co_return;
    }
    LocalizationService::to()->setEngine(m_engine.get());
    StartupPhases::mark("translations");
    markChannelsDrawn(m_window);
    const auto& options = AppOptionsHolder::get();
    auto connection = std::make_shared<QMetaObject::Connection>();
    QQuickWindow* window = m_window;
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this, connection, window, options] {
        QObject::disconnect(*connection);
        StartupPhases::mark("first frame");
        StartupPhases::print();
        // A picture of the first frame is taken before the post-start work below begins.
        if (!options.capture.isEmpty()) {
            QTimer::singleShot(options.captureAfterMs, window, [window, file = options.capture] {
                const QImage image = window->grabWindow();
                const bool ok = !image.isNull() && image.save(file, "PNG");
                QTextStream(stdout) << (ok ? "captured " : "capture failed ") << file << Qt::endl;
            });
        }
        // onReady hooks run outside the render path. From here on the hidden pages build their views
        // and the playback library loads in the background.
        QTimer::singleShot(0, window, [this] {
            MpvLibrary::setDeferred(false);
            MpvLibrary::loadInBackground();
            Registry::markFirstFrameDrawn();
            m_started = true;
            StartupPhases::mark("onReady hooks");
            StartupPhases::print();
        });
    });
    m_window->setProperty("ready", true);
    StartupPhases::mark("root frame built");
}

void Shell::showFailure(const QString& reason) {
    QTextStream(stderr) << "Vesnor could not start: " << reason << Qt::endl;
    // The language service may be what failed to come up: the message follows the system's language.
    if (!Registry::tryFind<LocalizationService>()) {
        m_failureTranslator = std::make_unique<ContextFreeTranslator>();
        const QLocale system = QLocale::system();
        const bool traditional = system.script() == QLocale::TraditionalChineseScript ||
                                 system.territory() == QLocale::Taiwan || system.territory() == QLocale::HongKong ||
                                 system.territory() == QLocale::Macau;
        m_failureTranslator->setLocaleName(traditional ? QStringLiteral("zh_TW") : QStringLiteral("zh_CN"));
        QCoreApplication::installTranslator(m_failureTranslator.get());
        m_engine->retranslate();
    }
    if (!m_window) {
        QCoreApplication::exit(1);
        return;
    }
    m_window->setProperty("failure", reason.isEmpty() ? QStringLiteral("?") : reason);
    m_window->show();
    m_window->requestActivate();
    const auto& options = AppOptionsHolder::get();
    if (!options.capture.isEmpty()) {
        QTimer::singleShot(options.captureAfterMs, m_window, [window = m_window, file = options.capture] {
            const QImage image = window->grabWindow();
            const bool ok = !image.isNull() && image.save(file, "PNG");
            QTextStream(stdout) << (ok ? "captured " : "capture failed ") << file << Qt::endl;
        });
    }
    // The viewer reads it and leaves with the button or by closing the window; unattended, the
    // process does not linger.
    QTimer::singleShot(kFailureShownMs, m_window, [] { QCoreApplication::exit(1); });
}

QCoro::Task<bool> Shell::ready() {
    while (!m_started && !m_failed) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await qCoro(&timer, &QTimer::timeout);
    }
    co_return m_started;
}

void Shell::shutdown() {
    // The screens go first: bindings to the page controllers must not outlive them.
    m_engine.reset();
    m_window = nullptr;
    Registry::clear();
    m_demo.reset();
}

} // namespace vesnor
