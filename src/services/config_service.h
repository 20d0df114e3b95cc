#pragma once

#include "core/lifecycle.h"
#include "core/registry.h"
#include "clients/config_client.h"
#include "models/location.h"
#include "platform/system_info.h"

#include <QCoroTask>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vesnor {

class Clipboard;
class Connectivity;
class ProcessControl;

// Facts about this installation and this run, and the enter-application step.
class ConfigService : public QObject, public Lifecycle, public Registered<ConfigService> {
    Q_OBJECT
    Q_PROPERTY(QString networkType READ networkType NOTIFY networkTypeChanged)

public:
    struct Platform {
        std::shared_ptr<SystemInfo> systemInfo;
        std::shared_ptr<Clipboard> clipboard;
        std::shared_ptr<Connectivity> connectivity;
        std::shared_ptr<ProcessControl> process;
    };

    explicit ConfigService(Platform platform, QObject* parent = nullptr);
    ~ConfigService() override;

    QCoro::Task<> init();

    [[nodiscard]] QString appNumber() const { return QStringLiteral("A67"); }
    [[nodiscard]] bool isFirstOpen() const { return m_isFirstOpen; }
    [[nodiscard]] bool hasEnteredApp() const { return m_hasEnteredApp; }
    [[nodiscard]] bool isNewStart() const { return m_isNewStart; }
    [[nodiscard]] const std::optional<PackageInfo>& packageInfo() const { return m_packageInfo; }
    [[nodiscard]] const std::optional<DeviceInfo>& deviceInfo() const { return m_deviceInfo; }

    // Application version followed by ".0"; "" without package information.
    [[nodiscard]] QString version() const;
    // Device identifier without braces; "" when absent.
    [[nodiscard]] QString deviceId() const;
    [[nodiscard]] QString osVersion() const;
    [[nodiscard]] QString networkType() const { return m_networkType; }

    // The cached location, looked up once successfully per process.
    QCoro::Task<std::optional<Location>> location();
    QCoro::Task<> enterApp();
    QCoro::Task<> loadSystemConfig();
    QCoro::Task<QString> uploadFile(const QString& path);

    enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };
    QCoro::Task<> didChangeAppLifecycleState(AppLifecycleState state);
    void onClose() override;

    // Pure rules, exposed for the places that need them without a service.
    [[nodiscard]] static QString versionText(const QString& packageVersion);
    [[nodiscard]] static QString deviceIdText(const QString& rawDeviceId);
    [[nodiscard]] static QString osVersionText(const DeviceInfo& info);
    [[nodiscard]] static QString networkTypeFor(const QStringList& connectivityKinds);
    // True when the last close was never recorded, was more than 300 s before now, or is unreadable.
    [[nodiscard]] static bool isNewStartFor(const QString& lastCloseTime, const QDateTime& now);
    struct ClipboardFindings {
        QString resourceLink;
        QString inviteCode;
    };
    [[nodiscard]] static ClipboardFindings readClipboardText(const QString& text);

Q_SIGNALS:
    void networkTypeChanged();
    // The application has been entered (the first enterApp of this run).
    void appEntered();

private:
    QCoro::Task<> _checkStartType();
    QCoro::Task<> _loadDeviceInfo();
    QCoro::Task<> _initNetworkType();
    void _updateNetworkType(const QStringList& kinds);
    QCoro::Task<> _saveLastCloseTime();
    QCoro::Task<> _firstOpen();
    QCoro::Task<> _loadStatus();
    struct PlainResponse {
        int status = 0;
        QByteArray body;
        QString error;
    };
    QCoro::Task<PlainResponse> _plainGet(const QString& baseUrl, const QString& path);

    Platform m_platform;
    ConfigClient m_client;
    bool m_isFirstOpen = false;
    bool m_hasEnteredApp = false;
    bool m_isNewStart = true;
    std::optional<PackageInfo> m_packageInfo;
    std::optional<DeviceInfo> m_deviceInfo;
    std::optional<Location> m_location;
    QString m_networkType = QStringLiteral("UNKNOWN");
    QNetworkAccessManager* m_plainHttp = nullptr; // status and geolocation: plain HTTP, no interceptors
    QMetaObject::Connection m_connectivityConnection;
    QMetaObject::Connection m_lifecycleConnection;
};

} // namespace vesnor
