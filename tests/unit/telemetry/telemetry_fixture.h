#pragma once

#include "devserver/dev_server.h"
#include "fake_platform.h"
#include "services/config_service.h"
#include "services/crash_reporter_service.h"
#include "services/sensor_event_service.h"
#include "storage/storage_service.h"
#include "test_support.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

namespace vesnor::test {

// The lines the telemetry services logged since the last take (their debug lines included).
void captureTelemetryLog();
void releaseTelemetryLog();
QStringList takeTelemetryLog();

// Telemetry against the local backend: a devserver on loopback, a fresh profile with the real
// preference store, and the services registered the way start-up registers them.
class TelemetryFixture {
public:
    static inline const QString pushPath = QStringLiteral("/Pc/Sensor/pushEvent");

    // Once per test class.
    void startServer();
    // Per test: a new profile, the options pointing at the server, the store and the HTTP client.
    void freshProfile();
    // Closes every service and opens the store and the HTTP client again on the same profile.
    void restart();
    void closeAll();

    StorageService* openStorage();
    ConfigService* startConfig();
    SensorEventService* startSensor(SensorEventService::Options options = quiet());
    CrashReporterService* startCrashReporter();

    // Timers that never fire during a test unless it asks for it.
    [[nodiscard]] static SensorEventService::Options quiet();

    // The bodies of the analytics requests the server answered so far, oldest first.
    [[nodiscard]] QList<QJsonObject> sentEvents() const;
    [[nodiscard]] static QJsonObject propertiesOf(const QJsonObject& body);
    // The queue as the store holds it now.
    [[nodiscard]] static QList<SensorEvent> storedQueue();

    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<TempProfile> profile;
    std::shared_ptr<FakeSystemInfo> system = std::make_shared<FakeSystemInfo>();

private:
    void applyOptions();
};

} // namespace vesnor::test
