/*
 * Fills the registry at start-up in an order the code depends on. init() sizes the window and
 * queues its showing, waits for the services one after another, then puts the stores, the API
 * domains and the session wiring in place without another wait. Most services go through
 * putInitialised(), which lets a service finish its own init() before the sequence moves on. An
 * exception that leaves init() ends the sequence and reaches Shell::run(), which reports it.
 */
#include "global.h"

#include "wiring.h"

#include "build_config.h"

#include "api/api_url.h"
#include "core/app_paths.h"
#include "core/registry.h"
#include "core/startup_phases.h"
#include "platform/clipboard.h"
#include "platform/connectivity.h"
#include "platform/keychain.h"
#include "platform/package_installer.h"
#include "platform/process_control.h"
#include "platform/url_opener.h"
#include "platform/web_view_runtime.h"
#include "platform/system_info.h"
#include "platform/window_manager.h"
#include "platform/window_rule.h"
#include "services/ad_config_service.h"
#include "services/config_service.h"
#include "services/crash_reporter_service.h"
#include "services/cross_platform_updater.h"
#include "services/custom_video_config_service.h"
#include "services/fullscreen_service.h"
#include "services/history_service.h"
#include "services/localization_service.h"
#include "services/player_volume_service.h"
#include "services/sensor_event_service.h"
#include "services/ulog_service.h"
#include "services/user_config_service.h"
#include "services/version_check_service.h"
#include "services/web_view_service.h"
#include "storage/storage_service.h"
#include "stores/collect_store.h"
#include "stores/custom_video_config_store.h"
#include "stores/download_store.h"
#include "stores/history_store.h"
#include "stores/invite_store.h"
#include "stores/user_config_store.h"
#include "stores/user_store.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace vesnor {

namespace {

// Makes one service, waits for its init() and only then hands it over, so the registry is not
// given a half-started object. If init() throws, the service is destroyed with the factory's
// coroutine.
template <class T, class Make> QCoro::Task<T*> putInitialised(Make make) {
    // The factory and the task are named, not temporaries inside the co_await: g++ 12 destroys such
    // temporaries twice, which freed what a factory's captures own (a shared platform object) early.
    std::function<QCoro::Task<std::unique_ptr<T>>()> factory = [make]() -> QCoro::Task<std::unique_ptr<T>> {
        // make() runs before the first suspension, so nothing is read from the lambda's captures
        // once init() is being awaited.
        std::unique_ptr<T> service = make();
        co_await service->init();
        co_return service;
    };
    auto putting = Registry::putAsync<T>(std::move(factory));
    T* registered = co_await std::move(putting);
    // The mark carries the class name from the meta-object, such as "vesnor::StorageService". T
    // needs its own Q_OBJECT; without it the name of its base class would be recorded.
    StartupPhases::mark(T::staticMetaObject.className());
    co_return registered;
}

} // namespace

void Global::initWindow(QQuickWindow* window) {
    QList<WindowRule::Display> displays;
    const auto screens = QGuiApplication::screens();
    // displays and screens keep the same order, so one index serves both. A display is described
    // by the corner of its available area but by the size of the whole screen.
    for (const QScreen* screen : screens)
        displays << WindowRule::Display{screen->availableGeometry().topLeft(), screen->geometry().size()};
    const int chosen = WindowRule::chooseDisplay(displays, window->position());
    // A negative index means that no display was chosen. The primary screen is null when there are
    // no screens at all; then only the minimum size is set.
    QScreen* screen = chosen >= 0 ? screens.at(chosen) : QGuiApplication::primaryScreen();

    window->setMinimumSize(WindowRule::kMinimumSize);
    if (screen) {
        const QSize size = WindowRule::sizeFor(screen->geometry().size());
        QRect frame(QPoint(), size);
        // The size follows the whole screen, the centre only the part that panels leave free. On a
        // 1920x1080 screen with a 40 pixel bar at the bottom, a 1200x800 window lands at 360,120
        // instead of 360,140.
        frame.moveCenter(screen->availableGeometry().center());
        window->setScreen(screen);
        window->setGeometry(frame);
    }
    // Shown when the window system is ready for it, without holding up the services.
    QTimer::singleShot(0, window, [window] {
        // The window is also the timer's context, so this call is dropped if the window is
        // destroyed first.
        window->show();
        window->requestActivate();
    });
}

// window is a plain pointer used across the waits, so it must outlive the task; installer is taken
// by value and stays alive in the coroutine.
QCoro::Task<> Global::getPutServices(QQuickWindow* window, std::shared_ptr<PackageInstaller> installer) {
    co_await putInitialised<StorageService>([] {
        StorageService::Options options;
        options.filePath = AppPaths::storeFile();
        options.keychain = makeSystemKeychain(QStringLiteral("Vesnor"));
        return std::make_unique<StorageService>(options);
    });
    co_await putInitialised<CrashReporterService>(
        [] { return std::make_unique<CrashReporterService>(AppPaths::documentsDir()); });
    co_await putInitialised<ConfigService>([] {
        return std::make_unique<ConfigService>(ConfigService::Platform{
            makeSystemInfo(), makeSystemClipboard(), makeSystemConnectivity(), makeSystemProcessControl()});
    });
    // AdConfigService, next in line, sends requests from its start, so the request wiring has to
    // be done before it.
    wireRequests();
    // The four ad requests are the first requests of a start-up; start-up waits for them only until
    // the deadline, then the load finishes in the background.
    co_await putInitialised<AdConfigService>([] {
        AdConfigService::Options options;
        options.startupDeadline = std::chrono::milliseconds(build::kAdStartupDeadlineMs);
        return std::make_unique<AdConfigService>(
            options, AdConfigService::Platform{makeSystemUrlOpener(), makeViewPictureCache()}, nullptr);
    });
    co_await putInitialised<LocalizationService>([] { return std::make_unique<LocalizationService>(nullptr); });
    co_await putInitialised<SensorEventService>([] { return std::make_unique<SensorEventService>(nullptr); });
    co_await putInitialised<VersionCheckService>([] { return std::make_unique<VersionCheckService>(nullptr); });
    co_await putInitialised<CrossPlatformUpdater>([installer] {
        CrossPlatformUpdater::Options options;
        options.installer = installer ? installer : makeSystemPackageInstaller();
        options.process = makeSystemProcessControl();
        options.publicKey = CrossPlatformUpdater::publisherKey();
        return std::make_unique<CrossPlatformUpdater>(std::move(options));
    });
    co_await putInitialised<HistoryService>([] { return std::make_unique<HistoryService>(nullptr); });
    co_await putInitialised<UserConfigService>([] { return std::make_unique<UserConfigService>(nullptr); });
    co_await putInitialised<CustomVideoConfigService>(
        [] { return std::make_unique<CustomVideoConfigService>(nullptr); });
    // Takes the StorageService that was put first in this sequence, so it cannot move above it.
    Registry::put(std::make_unique<PlayerVolumeService>(StorageService::to()));
    co_await putInitialised<FullscreenService>(
        [window] { return std::make_unique<FullscreenService>(std::make_shared<QtWindowManager>(window)); });
    Registry::put(std::make_unique<UlogService>(nullptr));
    StartupPhases::mark("vesnor::UlogService");
    // Only where the web view keeps its data and whether a runtime is installed: the engine loads
    // when the first web page is shown.
    co_await putInitialised<WebViewService>(
        [] { return std::make_unique<WebViewService>(makeSystemWebViewRuntime(), AppPaths::webDataDir()); });
}

// No store is awaited here. registerRootFrame() dereferences five of these seven directly, so this
// has to be complete before it runs.
void Global::getPut() {
    Registry::put(std::make_unique<HistoryStore>(nullptr));
    Registry::put(std::make_unique<UserConfigStore>(nullptr));
    Registry::put(std::make_unique<CustomVideoConfigStore>(nullptr));
    Registry::put(std::make_unique<DownloadStore>(nullptr));
    Registry::put(std::make_unique<UserStore>(nullptr));
    Registry::put(std::make_unique<CollectStore>(nullptr));
    Registry::put(std::make_unique<InviteStore>(nullptr));
    StartupPhases::mark("stores");
    ApiUrl::initializeDomains();
    StartupPhases::mark("API domains");
}

QCoro::Task<> Global::init(QQuickWindow* window, std::shared_ptr<PackageInstaller> installer) {
    initWindow(window);
    StartupPhases::mark("initWindow");
    // A named task rather than a temporary in the co_await, for the compiler reason given in
    // putInitialised().
    auto services = getPutServices(window, std::move(installer));
    co_await std::move(services);
    getPut();
    wireSession();
}

} // namespace vesnor
