/*
 * Builds the JSON properties for the start, install and crash events, plus a small identity set.
 * Start and crash begin with the shared set and add their own keys, while install lists its few
 * keys directly. Values come from the registered services, the page history, the visible window
 * and a location the caller has already obtained. A service that is not registered does not stop
 * the event: its keys stay in the object with a fallback value.
 */
#include "services/sensor_event_service.h"

#include "core/app_pages.h"
#include "services/config_service.h"
#include "storage/storage_service.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QWindow>

// The property sets of the application start, install and crash events, read from the services
// that know them at the moment the event is built.
namespace vesnor {

namespace {

// Names the client's UI framework where the backend expects one.
const QString kUiFramework = QStringLiteral("Qt Quick");

// The main window's size; none while no window is shown (tests, start-up).
QSizeF windowSize() {
    // The window list belongs to QGuiApplication; with a plain QCoreApplication, or no application
    // object at all, the cast gives null and the size is reported as 0 by 0.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {0, 0};
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->type() == Qt::Window)
            return QSizeF(window->size());
    }
    return {0, 0};
}

QString platformOsName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("WINDOWS");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("MACOS");
#else
    // Any platform other than Windows and macOS reports this name.
    return QStringLiteral("LINUX");
#endif
}

// The name in the device info wins; the build's platform name stands in when the config service,
// its device info or the name itself is missing.
QString osName(const ConfigService* config) {
    if (config && config->deviceInfo() && !config->deviceInfo()->osName.isEmpty())
        return config->deviceInfo()->osName;
    return platformOsName();
}

// Reads one optional field of an optional location, chosen by member pointer, as in
// orEmpty(location, &Location::city). A missing location and a missing field both give an empty
// string, so the key is still sent with a string value.
QJsonValue orEmpty(const std::optional<Location>& location, std::optional<QString> Location::*member) {
    if (!location)
        return QString();
    return (*location).*member ? *((*location).*member) : QString();
}

} // namespace

QJsonObject SensorEventService::featureIdentity() {
    const auto* config = Registry::tryFind<ConfigService>();
    return {{QStringLiteral("app_number"), config ? config->appNumber() : QString()},
            {QStringLiteral("$os"), osName(config)},
            {QStringLiteral("IOS_frame"), kUiFramework}};
}

QString SensorEventService::_osName() {
    return osName(Registry::tryFind<ConfigService>());
}

QJsonObject SensorEventService::_sharedAppProperties(const std::optional<Location>& location) const {
    const auto* config = Registry::tryFind<ConfigService>();
    const QString deviceId = config ? config->deviceId() : QString();
    const QStringList& routes = AppPages::history();
    QJsonObject p;
    p.insert(QStringLiteral("$app_id"), 1);
    // Unlike the text fields around it, an unknown application name is sent as JSON null. Both
    // branches are spelled as QJsonValue to give the conditional one type.
    p.insert(QStringLiteral("$app_name"), config && config->packageInfo() ? QJsonValue(config->packageInfo()->appName)
                                                                         : QJsonValue(QJsonValue::Null));
    p.insert(QStringLiteral("$app_version"), config ? config->version() : QString());
    // These four keys all carry the device id, which is empty without a config service.
    for (const char* key : {"$brand", "$device_id", "$manufacturer", "$model"})
        p.insert(QLatin1String(key), deviceId);
    p.insert(QStringLiteral("$city"), orEmpty(location, &Location::city));
    p.insert(QStringLiteral("$country"), orEmpty(location, &Location::country));
    p.insert(QStringLiteral("$province"), orEmpty(location, &Location::regionName));
    p.insert(QStringLiteral("$ip"), orEmpty(location, &Location::ip));
    p.insert(QStringLiteral("$is_first_day"), config ? config->isFirstOpen() : false);
    // Holds what setAccount() last stored, read when the properties are built rather than when the
    // event is sent.
    p.insert(QStringLiteral("$is_login_id"), m_accountIsUser);
    p.insert(QStringLiteral("$lib"), QStringLiteral("API"));
    p.insert(QStringLiteral("$lib_method"), QStringLiteral("API"));
    p.insert(QStringLiteral("$lib_version"), QString());
    p.insert(QStringLiteral("$lib_plugin_version"), QJsonArray());
    p.insert(QStringLiteral("$network_type"), config ? config->networkType() : QStringLiteral("UNKNOWN"));
    p.insert(QStringLiteral("app_number"), config ? config->appNumber() : QString());
    p.insert(QStringLiteral("$os"), osName(config));
    p.insert(QStringLiteral("IOS_frame"), kUiFramework);
    // The page before the current one: with a history of three pages this is index 1. With fewer
    // than two there is no earlier page, so the root is named and at() is not called with a
    // negative index.
    p.insert(QStringLiteral("$referrer_title"), routes.size() < 2 ? AppPages::root : routes.at(routes.size() - 2));
    return p;
}

QJsonObject SensorEventService::_appStartProperties(const std::optional<Location>& location, bool isFirstTime) const {
    const auto* config = Registry::tryFind<ConfigService>();
    const QStringList& routes = AppPages::history();
    const QSizeF size = windowSize();
    QJsonObject p = _sharedAppProperties(location);
    p.insert(QStringLiteral("$carrier"), orEmpty(location, &Location::isp));
    p.insert(QStringLiteral("$is_first_time"), isFirstTime);
    p.insert(QStringLiteral("$os_version"), config ? config->osVersion() : QString());
    p.insert(QStringLiteral("$resume_from_background"), config ? config->isNewStart() : true);
    // last() needs a non-empty list, so an empty history gives an empty name, used for both the
    // screen and the title.
    const QString screen = routes.isEmpty() ? QString() : routes.last();
    p.insert(QStringLiteral("$screen_name"), screen);
    p.insert(QStringLiteral("$title"), screen);
    // Only a strictly wider window counts as landscape: 1280 by 720 does, while a square one, or
    // the 0 by 0 of no visible window, is portrait.
    p.insert(QStringLiteral("$screen_orientation"),
             size.width() > size.height() ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    p.insert(QStringLiteral("$screen_width"), size.width());
    p.insert(QStringLiteral("$screen_height"), size.height());
    // Qt gives the offset in seconds east of UTC and minutes are sent: UTC+8 is 28800 seconds, so
    // 480; UTC-5 gives -300.
    p.insert(QStringLiteral("$timezone_offset"), QDateTime::currentDateTime().offsetFromUtc() / 60);
    return p;
}

QJsonObject SensorEventService::_appCrashedProperties(const std::optional<Location>& location,
                                                      const CrashEvent& crash) const {
    QJsonObject p = _sharedAppProperties(location);
    p.insert(QStringLiteral("app_crashed_reason"), crash.errorMessage);
    p.insert(QStringLiteral("errorStack"), crash.errorStack);
    return p;
}

// Does not start from the shared set, so a key added there does not reach the install event. Of
// the location only the address is used.
QJsonObject SensorEventService::_appInstallProperties(const std::optional<Location>& location) const {
    const auto* config = Registry::tryFind<ConfigService>();
    const auto* storage = Registry::tryFind<StorageService>();
    return {
        {QStringLiteral("$ip"), orEmpty(location, &Location::ip)},
        {QStringLiteral("app_number"), config ? config->appNumber() : QString()},
        {QStringLiteral("$os"), osName(config)},
        {QStringLiteral("IOS_frame"), kUiFramework},
        {QStringLiteral("$os_version"), config ? config->osVersion() : QString()},
        {QStringLiteral("DL_url"), storage ? storage->getString(StorageKeys::resourceLink) : QString()},
    };
}

} // namespace vesnor
