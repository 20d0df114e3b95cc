#include "preferences_test.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "services/config_service.h"
#include "services/custom_video_config_service.h"
#include "services/storage_service.h"
#include "services/user_config_service.h"
#include "stores/custom_video_config_store.h"
#include "stores/user_config_store.h"
#include "stores/user_store.h"
#include "wiring.h"

#include <QCoreApplication>

#include <chrono>

namespace vesnor::test {

using namespace std::chrono_literals;
using devserver::DevServer;
using devserver::DevServerOptions;

void TestPreferences::initTestCase() {
    QVERIFY(m_serverDir.isValid());
    DevServerOptions options;
    options.dataDir = m_serverDir.filePath(QStringLiteral("data"));
    options.cacheDir = m_serverDir.filePath(QStringLiteral("cache"));
    options.media = false;
    m_server = std::make_unique<DevServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

void TestPreferences::init() {
    m_server->reset();
    m_profile = std::make_unique<TempProfile>();
    m_keychain = std::make_shared<FakeKeychain>();
    m_system = std::make_shared<FakeSystemInfo>();
    m_system->device.deviceId = QStringLiteral("prefs-device-%1").arg(++m_devices);
    openServices();
    signInFreshDevice();
    m_server->clearRequests();
}

void TestPreferences::cleanup() {
    Registry::clear();
}

void TestPreferences::openServices() {
    AppOptions options;
    options.apiDomains = {{QStringLiteral("127.0.0.1:%1").arg(m_server->apiPort()), 1}};
    options.caFile = m_server->caFile();
    options.statusUrl = m_server->httpBaseUrl().toString();
    options.geoUrl = m_server->httpBaseUrl().toString();
    AppOptionsHolder::set(options);
    ApiUrl::initializeDomains();
    ApiProvider::setDefaultTimeouts({3000ms, 3000ms, 3000ms});

    StorageService::Options storage;
    storage.filePath = m_profile->file(QStringLiteral("store.sqlite"));
    storage.keychain = m_keychain;
    connectStoredToken(*ApiProvider::instance(), *putStorage(storage));
    const ConfigService::Platform platform{m_system, nullptr, nullptr, nullptr};
    auto* config =
        await(Registry::putAsync<ConfigService>([platform]() -> QCoro::Task<std::unique_ptr<ConfigService>> {
            auto c = std::make_unique<ConfigService>(platform);
            co_await c->init();
            co_return c;
        }));
    connectClientFacts(*ApiProvider::instance(), *config);
    // The start-up order of the client: the services, then the stores.
    Registry::put(std::make_unique<UserConfigService>());
    Registry::put(std::make_unique<CustomVideoConfigService>());
    Registry::put(std::make_unique<UserConfigStore>());
    Registry::put(std::make_unique<CustomVideoConfigStore>());
}

UserStore* TestPreferences::putSession() {
    auto* session = Registry::put(std::make_unique<UserStore>(nullptr));
    connectSessionToRequests(*ApiProvider::instance(), *session);
    session->followAccount(UserStore::AccountPart::userConfig, *UserConfigService::to());
    session->followAccount(UserStore::AccountPart::customVideoConfig, *CustomVideoConfigService::to());
    return session;
}

void TestPreferences::restart() {
    Registry::clear();
    openServices();
}

QString TestPreferences::signInFreshDevice() {
    const ApiResult result = await(ApiProvider::to()->post(
        ApiPaths::authenticationDeviceSignUp,
        {{QStringLiteral("phone_type"), 5}, {QStringLiteral("uid"), m_system->device.deviceId}}));
    if (result.code != 200)
        qFatal("the local backend refused a device sign-up: %d", result.code);
    const QString token = result.dataJson().value(QStringLiteral("token")).toString();
    if (!await(StorageStone::setToken(token)))
        qFatal("the token could not be stored");
    return token;
}

QString TestPreferences::stored(const QString& key) const {
    return StorageService::to()->getString(key);
}

void TestPreferences::writeStored(const QString& key, const QString& value) {
    QVERIFY(await(StorageService::to()->setString(key, value)));
}

QList<devserver::RecordedRequest> TestPreferences::calls(const QString& path) const {
    return m_server->requests(QStringLiteral("/Pc") + path);
}

void TestPreferences::addFault(const QString& path, devserver::Fault fault) {
    fault.path = QStringLiteral("/Pc") + path;
    m_server->addFault(fault);
}

QString TestPreferences::titleWithoutPoints(qint64* vurlId, int skip) const {
    for (const devserver::Title& title : m_server->catalogue().titles) {
        if (!title.customSkipAllowed || title.episodes.isEmpty())
            continue;
        const devserver::Episode& first = title.episodes.first();
        if (first.openingAt != 0 || first.endingAt != 0)
            continue;
        if (skip-- > 0)
            continue;
        if (vurlId)
            *vurlId = first.vurlId;
        return QString::number(title.id);
    }
    qFatal("the catalogue has no title without skip points");
}

} // namespace vesnor::test

int main(int argc, char** argv) {
    // The failure lines of these stores are debug lines, and these tests check them.
    QByteArray rules = qgetenv("QT_LOGGING_RULES");
    rules += rules.isEmpty() ? "" : ";";
    rules += "vesnor.userconfig.debug=true;vesnor.customskip.debug=true";
    qputenv("QT_LOGGING_RULES", rules);
    QCoreApplication app(argc, argv);
    vesnor::test::TestPreferences test;
    return QTest::qExec(&test, argc, argv);
}
