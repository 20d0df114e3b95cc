/*
 * Runs the API client stack against the local dev server and checks which envelopes it gets back,
 * which headers it sends and how calls move off a failing domain. Each test calls useClient first,
 * because the registry, options, domain list and stored token it sets up are process-wide state
 * that ApiProvider works from. Each test clears the Registry as its last step. A failed check
 * leaves the test early and skips that step, which is why useClient also begins with a clear.
 */
#include "devserver_test.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "api/api_url.h"
#include "core/app_options.h"
#include "core/registry.h"
#include "storage/storage_service.h"

#include "test_support.h"
#include "wiring.h"

namespace vesnor::test {

using namespace vesnor::devserver;

void TestDevServer::useClient(const QStringList& hosts, const QByteArray& token) {
    Registry::clear();
    AppOptions options;
    for (const QString& host : hosts)
        options.apiDomains << DomainOption{QStringLiteral("%1:%2").arg(host).arg(m_server->apiPort()), 1};
    options.caFile = m_server->caFile();
    AppOptionsHolder::set(options);
    // Takes no arguments and so depends on the options stored just before; the holder has to be
    // filled first.
    ApiUrl::initializeDomains();
    ApiProvider::setDefaultTimeouts({std::chrono::milliseconds(3000), std::chrono::milliseconds(3000),
                                     std::chrono::milliseconds(3000)});

    StorageService::Options storage;
    // Hashing the token gives each one its own directory, so a test does not open the store file
    // another token was saved in. The same token maps to the same path again.
    storage.filePath = m_dir.filePath(QStringLiteral("client-%1/store.sqlite").arg(QString::number(qHash(token))));
    connectStoredToken(*ApiProvider::instance(), *putStorage(storage));
    // Waits until the token is stored, so the first request a test makes can already carry it.
    await(StorageStone::setToken(QString::fromLatin1(token)));
}

// The keys are a minimum, not the full set of fields. Together with the shape they pin what the
// client relies on when it reads each answer.
void TestDevServer::clientEnvelopes_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("shape"); // "list" or "object"
    QTest::addColumn<QStringList>("keys"); // of the object, or of the list's first entry
    const QJsonObject device{{"app_id", 1}, {"phone_type", 5}};
    QTest::newRow("channels") << ApiPaths::indexPid << QJsonObject{{"app_id", 1}, {"type", 1}, {"phone_type", 5}}
                              << "list" << QStringList{"name", "pid", "type"};
    QTest::newRow("channel home") << ApiPaths::indexCategoryList << QJsonObject{{"pid", 1}} << "object"
                                  << QStringList{"banner", "list"};
    QTest::newRow("profile") << ApiPaths::appUserShowOne << QJsonObject{} << "object" << QStringList{"id", "mobile"};
    QTest::newRow("user config") << ApiPaths::configGetUserConfig << QJsonObject{} << "object"
                                 << QStringList{"auto_play_next", "auto_skip_intro_outro"};
    QTest::newRow("system config") << ApiPaths::configGetList << QJsonObject{} << "object"
                                   << QStringList{"web_url", "luo_url"};
    QTest::newRow("permanent url") << ApiPaths::configGetPcPermanentUrl << QJsonObject{} << "object"
                                   << QStringList{"pc_url"};
    QTest::newRow("hot words") << ApiPaths::searchShowHots << QJsonObject{{"page", 1}, {"limit", 10}} << "list"
                               << QStringList{"id", "vod_keyword", "order_num", "vod_show"};
    QTest::newRow("discover") << ApiPaths::discoverGetIndex << QJsonObject{} << "object"
                              << QStringList{"rank", "section"};
    QTest::newRow("short-drama channels") << ApiPaths::resourceShortDramaChannelShowList
                                          << QJsonObject{{"phone_type", 5}} << "list"
                                          << QStringList{"channel_name", "related_types"};
    QTest::newRow("history") << ApiPaths::userHistoryIndex
                             << QJsonObject{{"page", 1}, {"limit", 20}, {"app_id", 1}, {"phone_type", 5}} << "object"
                             << QStringList{"list", "total"};
    QTest::newRow("search conditions") << ApiPaths::searchGetCondition << QJsonObject{} << "object"
                                       << QStringList{"area", "year", "sort"};
    // With no keys listed, this row checks only for code 200 and an object as data.
    QTest::newRow("play ads") << ApiPaths::adPlayAdInfo << device << "object" << QStringList{};
    QTest::newRow("short dramas") << ApiPaths::microGetList << QJsonObject{{"pageSize", 2}, {"page", 1}} << "object"
                                  << QStringList{"list"};
}

void TestDevServer::clientEnvelopes() {
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(QString, shape);
    QFETCH(QStringList, keys);
    useClient({QStringLiteral("127.0.0.1")}, guestToken(QStringLiteral("client-envelopes")));
    const ApiResult result = await(ApiProvider::to()->post(path, body));
    // Checked before the data, so a refused call reports its path, code and message rather than a
    // confusing shape mismatch.
    QVERIFY2(result.code == 200, qPrintable(QStringLiteral("%1: %2 %3").arg(path).arg(result.code).arg(result.messageText())));
    QJsonObject sample;
    if (shape == QLatin1String("list")) {
        QVERIFY(result.data.isArray());
        // The keys are looked up in the first entry, so an empty list has to fail here.
        QVERIFY(!result.dataList().isEmpty());
        sample = result.dataList().first().toObject();
    } else {
        QVERIFY(result.data.isObject());
        sample = result.dataJson();
    }
    // Only presence counts: extra keys pass, and so does a key whose value is null.
    for (const QString& key : keys)
        QVERIFY2(sample.contains(key), qPrintable(path + " lacks " + key));
    Registry::clear();
}

void TestDevServer::clientSendsIdentityHeaders() {
    const QByteArray token = guestToken(QStringLiteral("client-headers"));
    useClient({QStringLiteral("127.0.0.1")}, token);
    // Emptied after the setup and right before the call, so the log holds just what this call
    // sent.
    m_server->clearRequests();
    const ApiResult result = await(ApiProvider::to()->post(ApiPaths::configGetUserConfig));
    QCOMPARE(result.code, 200);
    const auto received = m_server->requests(QStringLiteral("/Pc/Config/getUserConfig"));
    // Must hold before first() is used below, which needs a non-empty list. It also shows that the
    // client sent the call once, without a repeat.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().header("token"), token);
    QCOMPARE(received.first().header("code"), QByteArray("HV001"));
    // Compares the start only, so a charset parameter may follow the media type.
    QVERIFY(received.first().header("content-type").startsWith("application/json"));
    Registry::clear();
}

// Covers both ways a domain can fail: with an HTTP answer that reports an error, and with no
// answer at all.
void TestDevServer::clientFailsOverFromAFailingDomain_data() {
    QTest::addColumn<bool>("drop");
    QTest::newRow("502 answers") << false;
    QTest::newRow("dropped connections") << true;
}

void TestDevServer::clientFailsOverFromAFailingDomain() {
    QFETCH(bool, drop);
    // The same server reached under two names; only one of them fails.
    useClient({QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    const QString failing = QStringLiteral("127.0.0.1:%1").arg(m_server->apiPort());
    Fault fault;
    fault.path = QStringLiteral("/Pc/Config/GetList");
    fault.host = failing;
    // A dropped connection has no HTTP status, so that row leaves it at 0.
    fault.status = drop ? 0 : 502;
    fault.drop = drop;
    // No "times" is set, so the fault stays for the whole test and a call can succeed only through
    // localhost.
    m_server->addFault(fault);

    // A burst of calls: every one must end on the healthy domain.
    std::vector<QCoro::Task<ApiResult>> calls;
    // All twelve calls are created before the first is awaited, so several can be under way to the
    // failing domain while the client switches.
    for (int i = 0; i < 12; ++i)
        calls.push_back(ApiProvider::to()->post(ApiPaths::configGetList));
    // A task can be moved but not copied, so each one is handed over to await.
    for (auto& call : calls)
        QCOMPARE(await(std::move(call)).code, 200);
    // Later calls go straight to the healthy domain.
    m_server->clearRequests();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(await(ApiProvider::to()->post(ApiPaths::configGetList)).code, 200);
    for (const auto& request : m_server->requests(QStringLiteral("/Pc/Config/GetList")))
        QCOMPARE(request.host, QStringLiteral("localhost:%1").arg(m_server->apiPort()));
    Registry::clear();
}

} // namespace vesnor::test
