/*
 * Drives the client's own services and HTTP calls against a local backend, with state passed
 * between the steps through the registry and this fixture's members. start() has to succeed first,
 * because the later steps use m_server; fresh() then makes the profile, keychain and system facts
 * that storage, configuration and sign-in work from. Client coroutines are run to their end with
 * await, so each step has finished when it returns. A refused sign-in ends the test program
 * through qFatal, while a failed start is reported to the caller.
 */
#include "backend_device.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "services/config_service.h"
#include "storage/storage_service.h"
#include "stores/user_store.h"
#include "wiring.h"

#include <QTest>

#include <chrono>

namespace vesnor::test {

using namespace std::chrono_literals;

devserver::DevServerOptions BackendDevice::apiOnly() {
    devserver::DevServerOptions options;
    options.media = false;
    return options;
}

ApiTimeouts BackendDevice::shortTimeouts() {
    return {3000ms, 3000ms, 3000ms};
}

BackendDevice::BackendDevice() : BackendDevice(Options{}) {}

BackendDevice::BackendDevice(Options options) : m_options(std::move(options)) {}

BackendDevice::~BackendDevice() = default;

bool BackendDevice::start(QString* error) {
    // The folder was made with the fixture, but a failure to make it is only noticed here; error
    // must not be null, as it is written without a check.
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // A copy, so m_options keeps the folders as the test gave them; each empty one is filled in on
    // its own.
    devserver::DevServerOptions options = m_options.server;
    if (options.dataDir.isEmpty())
        options.dataDir = m_dir.filePath(QStringLiteral("data"));
    if (options.cacheDir.isEmpty())
        options.cacheDir = m_dir.filePath(QStringLiteral("cache"));
    m_server = std::make_unique<devserver::DevServer>(options);
    return m_server->start(error);
}

void BackendDevice::fresh() {
    // The previous test's services go before the profile holding their store file is replaced
    // below.
    Registry::clear();
    m_server->reset();
    m_profile = std::make_unique<TempProfile>();
    m_keychain = std::make_shared<FakeKeychain>();
    m_system = std::make_shared<FakeSystemInfo>();
    m_system->device.deviceId = nextDeviceId();
    pointClient();
}

void BackendDevice::pointClient() {
    pointClientAt(QStringLiteral("127.0.0.1:%1").arg(m_server->apiPort()), m_server->caFile());
}

void BackendDevice::pointClientAt(const QString& apiDomain, const QString& caFile) {
    // The provider is dropped before the options and time-outs change, so the next one is made
    // with the new values. openStorage(), openConfig() and putUserStore() join themselves to the
    // provider of their moment, so point the client before calling them.
    Registry::remove<ApiProvider>();
    AppOptions options;
    options.apiDomains = {{apiDomain, 1}};
    options.caFile = caFile;
    // Status and geolocation stay on the fixture's own backend even when apiDomain names another
    // peer.
    options.statusUrl = m_server->httpBaseUrl().toString();
    options.geoUrl = m_server->httpBaseUrl().toString();
    AppOptionsHolder::set(options);
    ApiUrl::initializeDomains();
    ApiProvider::setDefaultTimeouts(m_options.timeouts);
}

StorageService* BackendDevice::openStorage(const QString& filePath) {
    StorageService::Options storage;
    storage.filePath = filePath.isEmpty() ? storeFile() : filePath;
    // Shared rather than made anew, so a store opened again within one test finds the entries the
    // first one left.
    storage.keychain = m_keychain;
    StorageService* store = putStorage(storage);
    connectStoredToken(*ApiProvider::instance(), *store);
    return store;
}

ConfigService* BackendDevice::openConfig() {
    const ConfigService::Platform platform{m_system, nullptr, nullptr, nullptr};
    ConfigService* config =
        await(Registry::putAsync<ConfigService>([platform]() -> QCoro::Task<std::unique_ptr<ConfigService>> {
            // platform is read before the first co_await: the capture lives in the lambda object,
            // which a suspended coroutine does not keep alive.
            auto made = std::make_unique<ConfigService>(platform);
            co_await made->init();
            co_return made;
        }));
    connectClientFacts(*ApiProvider::instance(), *config);
    return config;
}

QString BackendDevice::signUpDevice(const QString& deviceId) {
    const ApiResult result = await(ApiProvider::to()->post(
        ApiPaths::authenticationDeviceSignUp, {{QStringLiteral("phone_type"), 5}, {QStringLiteral("uid"), deviceId}}));
    if (result.code != 200)
        qFatal("the local backend refused a device sign-up: %d", result.code);
    return result.dataJson().value(QStringLiteral("token")).toString();
}

QString BackendDevice::signInDevice() {
    const QString token = signUpDevice(m_system->device.deviceId);
    if (!await(StorageStone::setToken(token)))
        qFatal("the token could not be stored");
    return token;
}

UserStore* BackendDevice::putUserStore() {
    // The registry takes ownership; the returned pointer is good only until the next fresh()
    // clears it.
    auto* user = Registry::put(std::make_unique<UserStore>(nullptr));
    connectSessionToRequests(*ApiProvider::instance(), *user);
    return user;
}

void BackendDevice::signInAsGuest(UserStore& user) {
    if (user.token().isEmpty() && !await(user.tryLogin()))
        qFatal("the local backend refused the guest sign-in");
}

UserStore* BackendDevice::signInWithUserStore() {
    UserStore* user = putUserStore();
    signInAsGuest(*user);
    return user;
}

// The counter runs on across fresh() calls: prefix "updates-device" gives "updates-device-1", then
// "updates-device-2".
QString BackendDevice::nextDeviceId() {
    return QStringLiteral("%1-%2").arg(m_options.devicePrefix).arg(++m_devices);
}

QString BackendDevice::storeFile() const {
    return m_profile->file(QStringLiteral("store.sqlite"));
}

// Replaces whatever path the fault carried: "/UserHistory/index" becomes "/Pc/UserHistory/index",
// the same form requests() looks up.
void BackendDevice::addFault(const QString& apiPath, devserver::Fault fault) {
    fault.path = QStringLiteral("/Pc") + apiPath;
    m_server->addFault(fault);
}

void BackendDevice::answerWith(const QString& apiPath, const QJsonValue& data, int times) {
    devserver::Fault fault;
    fault.data = data;
    fault.times = times;
    addFault(apiPath, fault);
}

// delayMs comes before times: failWith(path, 500, 2) delays by 2 ms and does not stop after two
// calls.
void BackendDevice::failWith(const QString& apiPath, int status, int delayMs, int times) {
    devserver::Fault fault;
    fault.status = status;
    fault.delayMs = delayMs;
    fault.times = times;
    addFault(apiPath, fault);
}

void BackendDevice::delay(const QString& apiPath, int delayMs) {
    devserver::Fault fault;
    fault.delayMs = delayMs;
    addFault(apiPath, fault);
}

QList<devserver::RecordedRequest> BackendDevice::requests(const QString& apiPath) const {
    return m_server->requests(QStringLiteral("/Pc") + apiPath);
}

// The client's retries count too, so after a fault compare with a count taken earlier, not with 1.
int BackendDevice::requestCount(const QString& apiPath) const {
    return static_cast<int>(requests(apiPath).size());
}

} // namespace vesnor::test
