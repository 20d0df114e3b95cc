#include "history_env.h"

#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "services/config_service.h"
#include "services/history_service.h"
#include "services/storage_service.h"
#include "stores/history_store.h"
#include "stores/user_store.h"
#include "wiring.h"

#include <QDateTime>

#include <chrono>

namespace vesnor::test {

using namespace std::chrono_literals;

bool HistoryEnv::start(QString* error) {
    if (!m_serverDir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    devserver::DevServerOptions options;
    options.dataDir = m_serverDir.filePath(QStringLiteral("data"));
    options.cacheDir = m_serverDir.filePath(QStringLiteral("cache"));
    options.media = false;
    m_server = std::make_unique<devserver::DevServer>(options);
    return m_server->start(error);
}

void HistoryEnv::fresh() {
    Registry::clear();
    m_server->reset();
    m_profile = std::make_unique<TempProfile>();
    m_keychain = std::make_shared<FakeKeychain>();
    m_system = std::make_shared<FakeSystemInfo>();
    m_system->device.deviceId = QStringLiteral("history-device-%1").arg(++m_devices);
    AppOptions options;
    options.apiDomains = {{QStringLiteral("127.0.0.1:%1").arg(m_server->apiPort()), 1}};
    options.caFile = m_server->caFile();
    options.statusUrl = m_server->httpBaseUrl().toString();
    options.geoUrl = m_server->httpBaseUrl().toString();
    AppOptionsHolder::set(options);
    ApiUrl::initializeDomains();
    ApiProvider::setDefaultTimeouts({3000ms, 3000ms, 3000ms});
}

void HistoryEnv::openStorage() {
    StorageService::Options storage;
    storage.filePath = m_profile->file(QStringLiteral("store.sqlite"));
    storage.keychain = m_keychain;
    connectStoredToken(*ApiProvider::instance(), *putStorage(storage));
}

void HistoryEnv::open(bool signIn) {
    openStorage();
    const ConfigService::Platform platform{m_system, nullptr, nullptr, nullptr};
    auto* config =
        await(Registry::putAsync<ConfigService>([platform]() -> QCoro::Task<std::unique_ptr<ConfigService>> {
            auto c = std::make_unique<ConfigService>(platform);
            co_await c->init();
            co_return c;
        }));
    connectClientFacts(*ApiProvider::instance(), *config);
    // Registered in the order the client registers them, and connected the way it connects them.
    auto* history = Registry::put(std::make_unique<HistoryService>(nullptr));
    Registry::put(std::make_unique<HistoryStore>(nullptr));
    if (signIn) {
        auto* user = Registry::put(std::make_unique<UserStore>(nullptr));
        connectSessionToRequests(*ApiProvider::instance(), *user);
        user->followAccount(UserStore::AccountPart::history, *history);
        if (user->token().isEmpty() && !await(user->tryLogin()))
            qFatal("the local backend refused the guest sign-in");
    }
}

void HistoryEnv::restart(bool signIn) {
    Registry::clear();
    open(signIn);
}

HistoryStore* HistoryEnv::store() {
    return HistoryStore::to();
}

HistoryService* HistoryEnv::service() {
    return HistoryService::to();
}

const devserver::Title& HistoryEnv::series(int n) const {
    for (const auto& t : m_server->catalogue().titles) {
        if (t.episodes.size() >= 2 && n-- == 0)
            return t;
    }
    qFatal("the catalogue has no such series");
}

VodInfo HistoryEnv::vodInfoOf(const devserver::Title& title) {
    VodInfo info;
    info.vodId = QString::number(title.id);
    info.vodTitle = title.name;
    info.vodName = title.name;
    return info;
}

void HistoryEnv::answerWith(const QString& path, const QJsonValue& data) {
    devserver::Fault fault;
    fault.path = QStringLiteral("/Pc") + path;
    fault.data = data;
    m_server->addFault(fault);
}

void HistoryEnv::failWith(const QString& path, int status, int delayMs) {
    devserver::Fault fault;
    fault.path = QStringLiteral("/Pc") + path;
    fault.status = status;
    fault.delayMs = delayMs;
    m_server->addFault(fault);
}

void HistoryEnv::delay(const QString& path, int delayMs) {
    devserver::Fault fault;
    fault.path = QStringLiteral("/Pc") + path;
    fault.delayMs = delayMs;
    m_server->addFault(fault);
}

QList<devserver::RecordedRequest> HistoryEnv::requests(const QString& path) const {
    return m_server->requests(QStringLiteral("/Pc") + path);
}

void HistoryEnv::writeStored(const QString& key, const QString& value) {
    if (!await(StorageService::to()->setString(key, value)))
        qFatal("the store refused a write");
}

VideoHistory HistoryEnv::record(const QString& vodId, qint64 vurlId, const QString& name,
                                std::optional<qint64> position) {
    VideoHistory r;
    VodInfo info;
    info.vodId = vodId;
    info.vodName = QStringLiteral("title ") + vodId;
    r.vodInfo = info;
    r.vurlId = vurlId;
    r.vurlName = name;
    const QDateTime at = QDateTime::currentDateTime().addDays(-1);
    r.lastWatchTime = at;
    r.playPosition = position;
    r.saveTime = at;
    return r;
}

} // namespace vesnor::test
