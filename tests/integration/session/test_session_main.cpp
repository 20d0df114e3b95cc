#include "session_test.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "services/config_service.h"
#include "services/storage_service.h"
#include "wiring.h"

#include <QCoreApplication>
#include <QCoroTimer>

#include <chrono>

namespace vesnor::test {

using namespace std::chrono_literals;
using devserver::DevServer;
using devserver::DevServerOptions;

void TestSession::initTestCase() {
    QVERIFY(m_serverDir.isValid());
    DevServerOptions options;
    options.dataDir = m_serverDir.filePath(QStringLiteral("data"));
    options.cacheDir = m_serverDir.filePath(QStringLiteral("cache"));
    options.media = false;
    m_server = std::make_unique<DevServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

void TestSession::init() {
    m_server->reset();
    m_profile = std::make_unique<TempProfile>();
    m_keychain = std::make_shared<FakeKeychain>();
    m_system = std::make_shared<FakeSystemInfo>();
    m_events.clear();
    m_tokenMismatches = 0;
    useBackend();
}

void TestSession::cleanup() {
    Registry::clear();
    m_parts.clear();
}

void TestSession::useBackend(const TlsTestServer* scripted) {
    Registry::remove<ApiProvider>(); // made again with the new options on its next use
    AppOptions options;
    const QString domain =
        scripted ? scripted->domain() : QStringLiteral("127.0.0.1:%1").arg(m_server->apiPort());
    options.apiDomains = {{domain, 1}};
    options.caFile = scripted ? TlsTestServer::caFile() : m_server->caFile();
    options.statusUrl = m_server->httpBaseUrl().toString();
    options.geoUrl = m_server->httpBaseUrl().toString();
    AppOptionsHolder::set(options);
    ApiUrl::initializeDomains();
    ApiProvider::setDefaultTimeouts({3000ms, 3000ms, 3000ms});
}

void TestSession::openServices(const QString& deviceId) {
    StorageService::Options storage;
    storage.filePath = m_profile->file(QStringLiteral("store.sqlite"));
    storage.keychain = m_keychain;
    auto* store = putStorage(storage);
    connectStoredToken(*ApiProvider::instance(), *store);
    m_system->device.deviceId = deviceId;
    const ConfigService::Platform platform{m_system, nullptr, nullptr, nullptr};
    auto* config =
        await(Registry::putAsync<ConfigService>([platform]() -> QCoro::Task<std::unique_ptr<ConfigService>> {
            auto c = std::make_unique<ConfigService>(platform);
            co_await c->init();
            co_return c;
        }));
    connectClientFacts(*ApiProvider::instance(), *config);
}

UserStore* TestSession::putStore() {
    auto* store = Registry::put(std::make_unique<UserStore>(nullptr));
    connectSessionToRequests(*ApiProvider::instance(), *store);
    for (const auto& [kind, part] : m_parts)
        store->followAccount(kind, *part);
    connect(store, &UserStore::tokenChanged, this, [this](const QString& token) {
        m_events << (token.isEmpty() ? QStringLiteral("token:none") : QStringLiteral("token:set"));
    });
    return store;
}

UserStore* TestSession::restart(const QString& deviceId) {
    Registry::clear();
    useBackend();
    openServices(deviceId);
    return putStore();
}

QString TestSession::knownDevice(QString* token) {
    const QString device = freshDevice();
    const ApiResult result =
        await(ApiProvider::to()->post(ApiPaths::authenticationDeviceSignUp,
                                      {{QStringLiteral("phone_type"), 5}, {QStringLiteral("uid"), device}}));
    if (result.code != 200)
        qFatal("the local backend refused a device sign-up: %d", result.code);
    if (token)
        *token = result.dataJson().value(QStringLiteral("token")).toString();
    m_server->clearRequests();
    return device;
}

QString TestSession::freshDevice() {
    return QStringLiteral("session-device-%1").arg(++m_devices);
}

int TestSession::calls(const QString& path) const {
    return static_cast<int>(m_server->requests(QStringLiteral("/Pc") + path).size());
}

QCoro::Task<> RecordingPart::syncAccount() {
    if (!onSync)
        co_return;
    QCoro::Task<> running = onSync();
    co_await std::move(running);
}

QCoro::Task<> RecordingPart::clearAccount() {
    if (!onClear)
        co_return;
    QCoro::Task<> running = onClear();
    co_await std::move(running);
}

void TestSession::installRecordingParts() {
    using Part = UserStore::AccountPart;
    // What the owning stores do: four follow a new token, five are cleared.
    const QList<Part> syncing{Part::userConfig, Part::collect, Part::invite, Part::adConfig};
    const QList<Part> clearing{Part::collect, Part::invite, Part::history, Part::userConfig,
                               Part::customVideoConfig};
    for (int i = 0; i < UserStore::kAccountPartCount; ++i) {
        const auto kind = static_cast<Part>(i);
        const QString name = UserStore::partName(kind);
        auto recorder = std::make_unique<RecordingPart>();
        // Different lengths, so the ends come in another order than the starts.
        const auto pause = std::chrono::milliseconds(60 - 10 * i);
        if (syncing.contains(kind))
            recorder->onSync = [this, name, pause]() -> QCoro::Task<> {
                m_events << QStringLiteral("sync:") + name;
                if (StorageStone::token() != UserStore::to()->token())
                    ++m_tokenMismatches;
                co_await QCoro::sleepFor(pause);
                m_events << QStringLiteral("synced:") + name;
            };
        if (clearing.contains(kind))
            recorder->onClear = [this, name]() -> QCoro::Task<> {
                // The history is cleared asynchronously: the next part must wait for it.
                if (name == QLatin1String("history"))
                    co_await QCoro::sleepFor(30ms);
                m_events << QStringLiteral("clear:") + name;
            };
        m_parts[kind] = std::move(recorder);
    }
}

QStringList TestSession::events(const QString& prefix) const {
    QStringList found;
    for (const QString& e : m_events)
        if (e.startsWith(prefix))
            found << e;
    return found;
}

void TestSession::writeStored(const QString& key, const QString& value) {
    QVERIFY(await(StorageService::to()->setString(key, value)));
}

} // namespace vesnor::test

int main(int argc, char** argv) {
    // The session's failure lines are debug lines, and these tests check them.
    QByteArray rules = qgetenv("QT_LOGGING_RULES");
    rules += rules.isEmpty() ? "vesnor.user.debug=true" : ";vesnor.user.debug=true";
    qputenv("QT_LOGGING_RULES", rules);
    QCoreApplication app(argc, argv);
    vesnor::test::TestSession test;
    return QTest::qExec(&test, argc, argv);
}
