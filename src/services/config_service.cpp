/*
 * Collects facts about this installation and run, then carries out the step of entering the
 * application. init runs first: it hooks application state changes, reads the stored first-open
 * flag and last close time, and loads the package, device and network facts that the getters are
 * answered from. enterApp comes later, uses the first-open flag that init read, and starts the
 * background checks and syncs. While the application runs and when it closes, the current time is
 * stored, and the next run's init compares against it to decide whether it is a new start. Two
 * look-ups, status and location, go through a separate plain network manager instead of the config
 * client.
 */
#include "services/config_service.h"

#include "build_config.h"
#include "core/app_options.h"
#include "core/detach.h"
#include "core/errors.h"
#include "platform/clipboard.h"
#include "platform/connectivity.h"
#include "platform/process_control.h"
#include "services/sensor_event_service.h"
#include "services/user_config_service.h"
#include "stores/collect_store.h"
#include "storage/storage_service.h"
#include "stores/user_store.h"

#include <QCoroNetworkReply>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace vesnor {

Q_LOGGING_CATEGORY(lcConfig, "vesnor.config")

namespace {

// Qt applies this to a stall in the transfer, not to its total length: a request is aborted when
// no bytes move for 15 seconds.
constexpr int kPlainHttpTimeoutMs = 15000;
// The regular expression in readClipboardText spells this key out again, so both must change
// together.
const QString kInviteKey = QStringLiteral("vninviteCode");

// A non-empty run-time option wins over the address built in. It is read on each call, so no copy
// is kept here; geoBase follows the same rule.
QString statusBase() {
    const auto& configured = AppOptionsHolder::get().statusUrl;
    return configured.isEmpty() ? QString::fromUtf8(build::kStatusUrl) : configured;
}

QString geoBase() {
    const auto& configured = AppOptionsHolder::get().geoUrl;
    return configured.isEmpty() ? QString::fromUtf8(build::kGeoUrl) : configured;
}

// Local time as yyyy-MM-ddTHH:mm:ss.mmm, no zone suffix.
QString isoLocalNow() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

} // namespace

ConfigService::ConfigService(Platform platform, QObject* parent)
    : QObject(parent)
    , m_platform(std::move(platform))
    , m_plainHttp(new QNetworkAccessManager(this)) {
    m_plainHttp->setTransferTimeout(kPlainHttpTimeoutMs);
}

ConfigService::~ConfigService() = default;

// The package and device facts stay empty until _loadDeviceInfo has run, so version() and
// deviceId() return "" before that. An exception there leaves init, and the network type is then
// never read.
QCoro::Task<> ConfigService::init() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_lifecycleConnection =
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                // A signal handler cannot await, so each state is handed to a detached task.
                // Inactive and suspended lead to a stored close time; active and hidden do not.
                switch (state) {
                case Qt::ApplicationActive:
                    detach(didChangeAppLifecycleState(AppLifecycleState::resumed));
                    break;
                case Qt::ApplicationInactive:
                    detach(didChangeAppLifecycleState(AppLifecycleState::inactive));
                    break;
                case Qt::ApplicationHidden:
                    detach(didChangeAppLifecycleState(AppLifecycleState::hidden));
                    break;
                case Qt::ApplicationSuspended:
                    detach(didChangeAppLifecycleState(AppLifecycleState::paused));
                    break;
                }
            });
    }
    m_isFirstOpen = StorageService::to()->getBool(StorageKeys::isFirstOpen);
    co_await _checkStartType();
    co_await _loadDeviceInfo();
    co_await _initNetworkType();
}

// ---- pure rules -------------------------------------------------------------------------------

QString ConfigService::versionText(const QString& packageVersion) { return packageVersion + QStringLiteral(".0"); }

// Braces are removed wherever they stand, not just at the ends: "{1A-2B}" becomes "1A-2B".
QString ConfigService::deviceIdText(const QString& rawDeviceId) {
    QString id = rawDeviceId;
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return id;
}

QString ConfigService::osVersionText(const DeviceInfo& info) {
    // The product version is used only when all three numbers are below 1. With 10, 0 and 19045
    // the zero minor number does not matter and the result is "10.0.19045".
    if (info.majorVersion < 1 && info.minorVersion < 1 && info.buildNumber < 1)
        return info.productVersion;
    return QStringLiteral("%1.%2.%3").arg(info.majorVersion).arg(info.minorVersion).arg(info.buildNumber);
}

QString ConfigService::networkTypeFor(const QStringList& kinds) {
    if (kinds.isEmpty())
        return QStringLiteral("UNKNOWN");
    // The order of this table decides, not the order of the input: {"vpn", "wifi"} gives WIFI. A
    // non-empty list with no known kind gives NONE, while an empty one gives UNKNOWN.
    static const std::pair<const char*, const char*> ranking[] = {
        {"wifi", "WIFI"}, {"mobile", "MOBILE"},       {"ethernet", "ETHERNET"},
        {"vpn", "VPN"},   {"bluetooth", "BLUETOOTH"}, {"other", "OTHER"},
    };
    for (const auto& [kind, type] : ranking) {
        if (kinds.contains(QLatin1String(kind)))
            return QLatin1String(type);
    }
    return QStringLiteral("NONE");
}

bool ConfigService::isNewStartFor(const QString& lastCloseTime, const QDateTime& now) {
    if (lastCloseTime.isEmpty())
        return true;
    QDateTime closed = QDateTime::fromString(lastCloseTime, Qt::ISODateWithMs);
    if (!closed.isValid()) {
        // Tolerate the six-digit fraction other writers of this key may have used.
        static const QRegularExpression micro(QStringLiteral(R"(^(.*\.\d{3})\d{3}$)"));
        const auto m = micro.match(lastCloseTime);
        if (m.hasMatch())
            closed = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
    }
    if (!closed.isValid()) {
        qCDebug(lcConfig).noquote() << "解析最后关闭时间失败: " + QStringLiteral("invalid date-time: ") + lastCloseTime;
        return true;
    }
    // Exactly 300000 ms still counts as the same run, 300001 ms as a new start. A close time later
    // than now, as after the clock was set back, gives a negative difference and so no new start.
    return closed.msecsTo(now) > 300 * 1000;
}

ConfigService::ClipboardFindings ConfigService::readClipboardText(const QString& text) {
    ClipboardFindings found;
    if (text.isEmpty())
        return found;
    const QUrl url(text, QUrl::StrictMode);
    // The link is kept exactly as it was copied, and only for https with a host. The invite code
    // below has no such condition, so a text can yield a code without a link.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        found.resourceLink = text;
    const QUrlQuery query(url);
    if (url.isValid() && query.hasQueryItem(kInviteKey)) {
        // A code from a parsed query is percent-decoded: "AB%2DC" becomes "AB-C". The fallback for
        // free text takes the raw characters up to the next "&" or white space, so there "AB%2DC"
        // stays as it is.
        found.inviteCode = query.queryItemValue(kInviteKey, QUrl::FullyDecoded);
    } else if (text.contains(kInviteKey + QLatin1Char('='))) {
        static const QRegularExpression pattern(QStringLiteral(R"(vninviteCode=([^&\s]+))"));
        const auto m = pattern.match(text);
        if (m.hasMatch())
            found.inviteCode = m.captured(1);
    }
    return found;
}

// ---- facts ------------------------------------------------------------------------------------

QString ConfigService::version() const { return m_packageInfo ? versionText(m_packageInfo->version) : QString(); }

QString ConfigService::deviceId() const { return m_deviceInfo ? deviceIdText(m_deviceInfo->deviceId) : QString(); }

QString ConfigService::osVersion() const { return m_deviceInfo ? osVersionText(*m_deviceInfo) : QString(); }

QCoro::Task<> ConfigService::_checkStartType() {
    // This must read the previous run's stamp before the current run writes its own, otherwise the
    // difference would be close to zero.
    m_isNewStart = isNewStartFor(StorageService::to()->getString(StorageKeys::appLastCloseTime),
                                 QDateTime::currentDateTime());
    co_return;
}

QCoro::Task<> ConfigService::_loadDeviceInfo() {
    // Not caught: without these facts the client cannot identify itself, so start-up ends.
    m_packageInfo = m_platform.systemInfo->packageInfo();
    m_deviceInfo = m_platform.systemInfo->deviceInfo();
    co_return;
}

QCoro::Task<> ConfigService::_initNetworkType() {
    // Without a connectivity source the type keeps its initial "UNKNOWN".
    if (!m_platform.connectivity)
        co_return;
    _updateNetworkType(m_platform.connectivity->current());
    m_connectivityConnection = connect(m_platform.connectivity.get(), &Connectivity::changed, this,
                                       [this](const QStringList& kinds) { _updateNetworkType(kinds); });
}

void ConfigService::_updateNetworkType(const QStringList& kinds) {
    const QString type = networkTypeFor(kinds);
    // Different kinds can map to one type, so a change from wifi with vpn to wifi alone emits
    // nothing.
    if (type == m_networkType)
        return;
    m_networkType = type;
    Q_EMIT networkTypeChanged();
}

// The text written here has to stay readable for isNewStartFor, which parses it as ISO with
// milliseconds. A missing store simply means nothing is recorded.
QCoro::Task<> ConfigService::_saveLastCloseTime() {
    if (auto* storage = Registry::tryFind<StorageService>())
        co_await storage->setString(StorageKeys::appLastCloseTime, isoLocalNow());
}

QCoro::Task<> ConfigService::didChangeAppLifecycleState(AppLifecycleState state) {
    // Every other state stores the time, including a mere loss of focus, so a process that ends
    // abruptly later still leaves the stamp of its last inactive moment.
    if (state == AppLifecycleState::resumed || state == AppLifecycleState::hidden)
        co_return;
    co_await _saveLastCloseTime();
}

void ConfigService::onClose() {
    // Cut first, so that no further state or network change reaches the service while it closes.
    disconnect(m_connectivityConnection);
    disconnect(m_lifecycleConnection);
    // The store is closed after this service (it was registered first), so the write is not lost.
    detach(_saveLastCloseTime());
}

// ---- plain HTTP look-ups ----------------------------------------------------------------------

QCoro::Task<ConfigService::PlainResponse> ConfigService::_plainGet(const QString& baseUrl, const QString& path) {
    QUrl url(baseUrl);
    // Joins without a double slash: a base path "/api/" with "/json/" gives "/api/json/", and an
    // empty base path gives "/json/".
    url.setPath(url.path().endsWith(QLatin1Char('/')) ? url.path().chopped(1) + path : url.path() + path);
    QNetworkRequest request(url);
    std::unique_ptr<QNetworkReply> reply(m_plainHttp->get(request));
    // The reference parameters are used only before this suspension, so they need not outlive it.
    co_await reply.get();
    PlainResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    // Qt also reports an error for answers such as 404. Those have a status, so error stays empty
    // and the callers judge by the status; error is set only when no HTTP answer arrived.
    if (reply->error() != QNetworkReply::NoError && response.status == 0)
        response.error = reply->errorString();
    co_return response;
}

QCoro::Task<std::optional<Location>> ConfigService::location() {
    if (m_location)
        co_return std::optional<Location>(m_location); // a copy: co_return of an lvalue would move from it
    const auto response = co_await _plainGet(geoBase(), QStringLiteral("/json/"));
    // A failed look-up stores nothing, so the next call asks again.
    if (response.status != 200)
        co_return std::nullopt;
    try {
        QJsonParseError error;
        const auto doc = QJsonDocument::fromJson(response.body, &error);
        if (!doc.isObject())
            co_return std::nullopt;
        m_location = Location::fromJson(doc.object());
    } catch (const std::exception& e) {
        qCDebug(lcConfig) << "location lookup gave an unreadable answer:" << e.what();
        co_return std::nullopt;
    }
    co_return std::optional<Location>(m_location);
}

// Ends the process only on a 2xx answer holding a JSON object whose "status" is missing, null or
// 0: {} and {"status":0} stop it, {"status":1} does not. Anything unreadable is logged and the
// application goes on.
QCoro::Task<> ConfigService::_loadStatus() {
    const auto response = co_await _plainGet(statusBase(), QStringLiteral("/index/v1App"));
    QString failure;
    if (!response.error.isEmpty()) {
        failure = response.error;
    } else if (response.status < 200 || response.status > 299) {
        // An error page (a captive portal, a gateway's own answer) says nothing about this client.
        failure = QStringLiteral("HTTP %1").arg(response.status);
    } else {
        QJsonParseError parseError;
        const auto doc = QJsonDocument::fromJson(response.body, &parseError);
        const QJsonValue status = doc.object().value(QStringLiteral("status"));
        const bool absent = status.isUndefined() || status.isNull();
        // JSON numbers arrive as doubles, so 1.0 passes as an integer and 1.5 does not.
        const bool integer = status.isDouble() && std::trunc(status.toDouble()) == status.toDouble();
        // This test has to come before the one for an absent status: a body that fails to parse
        // yields an empty object, which would otherwise look like a request to stop.
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            failure = QStringLiteral("not JSON: ") + parseError.errorString();
        else if (!absent && !integer)
            failure = QStringLiteral("\"status\" is not an integer");
        else if (absent || status.toDouble() == 0) {
            qCInfo(lcConfig) << "the service asked this client to stop";
            if (m_platform.process)
                m_platform.process->exit(0);
            co_return;
        }
    }
    if (!failure.isEmpty())
        qCDebug(lcConfig).noquote() << "检查应用状态失败: " + failure;
}

// ---- entering the application -----------------------------------------------------------------

QCoro::Task<> ConfigService::loadSystemConfig() {
    // Nothing of it is kept; reading it checks its shape.
    auto request = m_client.systemConfig();
    // Only a decoding failure is absorbed; other exceptions leave through the task.
    try {
        (void)co_await std::move(request);
    } catch (const DecodeError& e) {
        qCDebug(lcConfig) << "system configuration unreadable:" << e.what();
    }
}

QCoro::Task<> ConfigService::_firstOpen() {
    if (!m_isFirstOpen)
        co_return;
    try {
        // A missing clipboard is treated like an empty one, and neither it nor a clipboard error
        // holds back the install event.
        const QString text = m_platform.clipboard ? m_platform.clipboard->text() : QString();
        if (!text.isEmpty()) {
            const auto found = readClipboardText(text);
            auto* storage = StorageService::to();
            if (!found.resourceLink.isEmpty() && !co_await storage->setString(StorageKeys::resourceLink,
                                                                              found.resourceLink))
                qCDebug(lcConfig).noquote() << "保存 URL 失败: " + QStringLiteral("write failed");
            if (!found.inviteCode.isEmpty())
                co_await storage->setString(StorageKeys::pendingInviteCode, found.inviteCode);
        }
    } catch (const std::exception& e) {
        qCDebug(lcConfig).noquote() << "获取剪贴板数据失败: " + QString::fromUtf8(e.what());
    }
    if (auto* sensor = Registry::tryFind<SensorEventService>())
        co_await sensor->trackAppInstall();
    // Cleared only after the install event. If that throws, enterApp does not reach its write of
    // the flag.
    m_isFirstOpen = false;
}

QCoro::Task<> ConfigService::enterApp() {
    // The signal is emitted once per run, while the steps below repeat on each call.
    if (!m_hasEnteredApp) {
        m_hasEnteredApp = true;
        Q_EMIT appEntered();
    }
    detach(loadSystemConfig());
    detach(_loadStatus());
    // Awaited, unlike the two checks above, because it clears the flag stored below and because
    // the install event has to precede the start event.
    co_await _firstOpen();
    if (auto* sensor = Registry::tryFind<SensorEventService>())
        detach(sensor->trackAppStart());
    co_await StorageService::to()->setBool(StorageKeys::isFirstOpen, m_isFirstOpen);
    // Each sync needs both UserStore and its own target registered. Both are detached, so enterApp
    // can complete before they do.
    if (Registry::isRegistered<UserStore>() && Registry::isRegistered<UserConfigService>())
        detach(UserConfigService::to()->syncFromRemote());
    if (Registry::isRegistered<UserStore>() && Registry::isRegistered<CollectStore>())
        detach(CollectStore::to()->syncFromRemote());
}

// Failures are not caught here and reach the caller.
QCoro::Task<QString> ConfigService::uploadFile(const QString& path) {
    auto request = m_client.uploadPicture(path);
    co_return co_await std::move(request);
}

} // namespace vesnor
