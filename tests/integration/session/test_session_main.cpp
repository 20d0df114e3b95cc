/*
 * Runs the session tests as a Qt Test program and supplies the fixture steps they share. A test
 * usually takes a device id, opens the services for it, installs the recorders if it wants them,
 * and then registers the store. The recorders and the token signal append to one event list, so a
 * test can compare the order of clears, token changes and syncs. The registry owns the store, and
 * the fixture owns the recorders it follows.
 */
#include "session_test.h"

#include "core/registry.h"
#include "api/api_provider.h"
#include "storage/storage_service.h"
#include "wiring.h"

#include <QCoreApplication>
#include <QCoroTimer>

#include <chrono>

namespace vesnor::test {

using namespace std::chrono_literals;

void TestSession::initTestCase() {
    QString error;
    QVERIFY2(m_backend.start(&error), qPrintable(error));
    m_server = &m_backend.server();
}

void TestSession::init() {
    m_backend.fresh();
    m_events.clear();
    m_tokenMismatches = 0;
}

// The registry goes first because its store follows the parts by reference; they must outlive it.
void TestSession::cleanup() {
    Registry::clear();
    m_parts.clear();
}

void TestSession::useBackend(const TlsTestServer* scripted) {
    if (scripted)
        m_backend.pointClientAt(scripted->domain(), TlsTestServer::caFile());
    else
        m_backend.pointClient();
}

void TestSession::openServices(const QString& deviceId) {
    m_backend.openStorage();
    m_backend.system()->device.deviceId = deviceId;
    m_backend.openConfig();
}

// Recorders are attached only here, so installRecordingParts() has to run earlier. The returned
// pointer is good until the registry is cleared.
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

// Pointers from the earlier putStore() end here. The recorders and m_events carry over, so callers
// clear the events themselves.
UserStore* TestSession::restart(const QString& deviceId) {
    Registry::clear();
    useBackend();
    openServices(deviceId);
    return putStore();
}

// Wipes the request log so the sign-up is not counted; call it before the requests a test wants to
// count.
QString TestSession::knownDevice(QString* token) {
    const QString device = freshDevice();
    const QString signedUp = m_backend.signUpDevice(device);
    if (token)
        *token = signedUp;
    m_server->clearRequests();
    return device;
}

QString TestSession::freshDevice() {
    return m_backend.nextDeviceId();
}

int TestSession::calls(const QString& path) const {
    return m_backend.requestCount(path);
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
        // Index 0 pauses 60 ms and index 3 pauses 30 ms, so a later start ends sooner.
        auto recorder = std::make_unique<RecordingPart>();
        // Different lengths, so the ends come in another order than the starts.
        const auto pause = std::chrono::milliseconds(60 - 10 * i);
        if (syncing.contains(kind))
            recorder->onSync = [this, name, pause]() -> QCoro::Task<> {
                m_events << QStringLiteral("sync:") + name;
                // Counted for the test to check later, because QCOMPARE returns on failure and a
                // coroutine cannot use a plain return.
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
    // The colon in the prefix matters: "sync:" does not match "synced:collect".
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
    // Appended last because a later Qt logging rule overrides an earlier one: "*.debug=false"
    // becomes "*.debug=false;vesnor.user.debug=true".
    rules += rules.isEmpty() ? "vesnor.user.debug=true" : ";vesnor.user.debug=true";
    // Must come before the application object, which loads the logging rules as it is constructed.
    qputenv("QT_LOGGING_RULES", rules);
    QCoreApplication app(argc, argv);
    vesnor::test::TestSession test;
    return QTest::qExec(&test, argc, argv);
}
