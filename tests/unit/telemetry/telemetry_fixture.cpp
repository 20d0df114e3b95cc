/*
 * Drives the telemetry services against a local server while a message handler keeps their log
 * lines for assertions. startServer comes first, because the options take the port, CA file and
 * URLs from the running server; freshProfile then builds the per-test state, and the start
 * functions add services to the Registry. The captured lines sit in file-level globals shared by
 * all fixtures in the process.
 */
#include "telemetry_fixture.h"

#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTest>

#include <chrono>

namespace vesnor::test {

namespace {

QStringList g_lines;
QtMessageHandler g_previousHandler = nullptr;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

bool isTelemetry(const char* category) {
    return qstrcmp(category, "vesnor.sensor") == 0 || qstrcmp(category, "vesnor.crash") == 0;
}

void enableTelemetryDebug(QLoggingCategory* category) {
    // Null during the first pass: installFilter runs this over the existing categories before it
    // returns the old filter.
    if (g_previousFilter)
        g_previousFilter(category);
    if (isTelemetry(category->categoryName()))
        category->setEnabled(QtDebugMsg, true);
}

void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && isTelemetry(context.category)) {
        // Every level is kept, but only debug stops here; a warning is both recorded and passed on
        // to the previous handler.
        g_lines << message;
        if (type == QtDebugMsg)
            return; // kept for the assertions, not for the console
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

void captureTelemetryLog() {
    // QtTest installs its own handler when a test class starts; this one goes in front of it.
    g_previousHandler = qInstallMessageHandler(record);
    // Installed once per process: a second install would return this same filter as the previous
    // one, and it would then call itself without end.
    if (!g_previousFilter)
        g_previousFilter = QLoggingCategory::installFilter(enableTelemetryDebug);
}

// Restores the handler only; the category filter and any lines not yet taken stay.
void releaseTelemetryLog() { qInstallMessageHandler(g_previousHandler); }

QStringList takeTelemetryLog() {
    QStringList lines;
    lines.swap(g_lines);
    return lines;
}

void TelemetryFixture::startServer() {
    captureTelemetryLog();
    devserver::DevServerOptions options;
    options.media = false;
    server = std::make_unique<devserver::DevServer>(options);
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
}

void TelemetryFixture::applyOptions() {
    AppOptions options;
    options.apiDomains = {{QStringLiteral("127.0.0.1:%1").arg(server->apiPort()), 1}};
    options.caFile = server->caFile();
    options.geoUrl = server->httpBaseUrl().toString();
    options.statusUrl = server->httpBaseUrl().toString();
    options.profile = profile->path();
    AppOptionsHolder::set(options);
}

void TelemetryFixture::freshProfile() {
    // Services go first, while the profile directory holding their store still exists.
    closeAll();
    server->reset();
    profile = std::make_unique<TempProfile>();
    system = std::make_shared<FakeSystemInfo>();
    applyOptions();
    openStorage();
    // Start-up creates the HTTP client before the analytics service (the ad requests come first),
    // so it closes after it; the tests keep that order.
    ApiUrl::initializeDomains();
    (void)ApiProvider::instance();
    // Drops lines logged during setup, so a test's first take sees only its own.
    takeTelemetryLog();
}

// Keeps the profile, options, fake system and captured log, so a test can check what survives a
// relaunch.
void TelemetryFixture::restart() {
    closeAll();
    openStorage();
    ApiUrl::initializeDomains();
    (void)ApiProvider::instance();
}

void TelemetryFixture::closeAll() {
    Registry::clear();
}

StorageService* TelemetryFixture::openStorage() {
    StorageService::Options options;
    options.filePath = profile->file(QStringLiteral("store.sqlite"));
    options.keychainKey = QStringLiteral("telemetry-test");
    return putStorage(options);
}

ConfigService* TelemetryFixture::startConfig() {
    // The fake system is shared with the fixture, so a test can still change it after start; the
    // other fakes are new on each call.
    ConfigService::Platform platform{system, std::make_shared<FakeClipboard>(), std::make_shared<FakeConnectivity>(),
                                     std::make_shared<FakeProcessControl>()};
    return await(Registry::putAsync<ConfigService>([platform]() -> QCoro::Task<std::unique_ptr<ConfigService>> {
        auto config = std::make_unique<ConfigService>(platform);
        co_await config->init();
        co_return config;
    }));
}

SensorEventService* TelemetryFixture::startSensor(SensorEventService::Options options) {
    return await(Registry::putAsync<SensorEventService>([options]() -> QCoro::Task<std::unique_ptr<SensorEventService>> {
        auto sensor = std::make_unique<SensorEventService>(options);
        // Awaiting init before returning means the registry receives an initialised service.
        co_await sensor->init();
        co_return sensor;
    }));
}

CrashReporterService* TelemetryFixture::startCrashReporter() {
    return await(Registry::putAsync<CrashReporterService>([]() -> QCoro::Task<std::unique_ptr<CrashReporterService>> {
        auto reporter = std::make_unique<CrashReporterService>();
        co_await reporter->init();
        co_return reporter;
    }));
}

SensorEventService::Options TelemetryFixture::quiet() {
    using namespace std::chrono_literals;
    // An hour keeps sending and flushing from starting by themselves within a short test.
    return {.sendInterval = 1h, .flushInterval = 1h, .counterTick = 1s};
}

QList<QJsonObject> TelemetryFixture::sentEvents() const {
    QList<QJsonObject> bodies;
    for (const auto& request : server->requests(pushPath))
        bodies << request.jsonBody();
    return bodies;
}

QJsonObject TelemetryFixture::propertiesOf(const QJsonObject& body) {
    // The properties field is a string that itself holds JSON, hence the second parse. A missing
    // or malformed value gives an empty object.
    return QJsonDocument::fromJson(body.value(QStringLiteral("properties")).toString().toUtf8()).object();
}

QList<SensorEvent> TelemetryFixture::storedQueue() {
    // Reads through the storage service, not the sensor's memory; an absent key falls back to an
    // empty array.
    const QString text = StorageService::to()->getString(StorageKeys::sensorEventQueue, QStringLiteral("[]"));
    return decodeSensorQueue(text, 1000).events;
}

} // namespace vesnor::test
