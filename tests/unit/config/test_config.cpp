/*
 * Runs ConfigService against a real store in a temporary profile, with fake platform parts and an
 * HTTP server on loopback in place of the outside hosts. init() prepares profile, hosts, fakes,
 * options and storage; a test then adjusts the fakes or the store, calls startConfig(), and calls
 * enterApp() where it needs the work done on app entry. The fakes belong to the test and outlive a
 * restart, so their counters span several runs of the service. Requests begun by enterApp() may
 * still be running when it returns, which is why the tests poll or wait for their effects.
 */
#include "core/app_options.h"
#include "core/registry.h"
#include "services/config_service.h"
#include "storage/storage_service.h"

#include "fake_platform.h"
#include "test_support.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTcpServer>

using namespace vesnor;
using namespace vesnor::test;

namespace {

// A plain-HTTP stand-in for the status and geolocation hosts.
class PlainHosts {
public:
    // The handlers read the body and code fields at each request, so a test can change the reply
    // between two calls.
    PlainHosts() {
        m_server.route(QStringLiteral("/index/v1App"), [this] {
            ++statusRequests;
            return QHttpServerResponse(QByteArray("application/json"), statusBody, statusCode);
        });
        m_server.route(QStringLiteral("/json/"), [this] {
            ++geoRequests;
            return QHttpServerResponse(QByteArray("application/json"), geoBody, geoCode);
        });
        // Port 0 lets the system choose a free port; the chosen one is kept for url().
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // The default reply keeps the client running; statusCheck_data() lists the replies that end
    // it.
    QByteArray statusBody = R"({"status":1})";
    QHttpServerResponse::StatusCode statusCode = QHttpServerResponse::StatusCode::Ok;
    QByteArray geoBody = R"({"country":"中国","regionName":"广东","city":"深圳","query":"1.2.3.4"})";
    QHttpServerResponse::StatusCode geoCode = QHttpServerResponse::StatusCode::Ok;
    // Counts arrivals, which lets a test wait for a request or prove that a cached answer caused
    // none.
    int statusRequests = 0;
    int geoRequests = 0;

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};

// Gives a port on which nothing listens, so that connecting to it is refused instead of reaching a
// real host.
int closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

} // namespace

class TestConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProfile> m_profile;
    std::unique_ptr<PlainHosts> m_hosts;
    // The fakes are shared with the service: the test keeps its own handle to change inputs and
    // read counters while the service uses them.
    std::shared_ptr<FakeClipboard> m_clipboard;
    std::shared_ptr<FakeConnectivity> m_connectivity;
    std::shared_ptr<FakeProcessControl> m_process;
    std::shared_ptr<FakeSystemInfo> m_system;

    // The path is the same on each call within a test, so reopening after a restart finds the data
    // saved before.
    StorageService* openStorage() {
        StorageService::Options options;
        options.filePath = m_profile->file(QStringLiteral("store.sqlite"));
        return putStorage(options);
    }

    // The factory awaits init() before handing the service over, so the pointer returned here
    // belongs to a service that has finished initialising.
    ConfigService* startConfig() {
        ConfigService::Platform platform{m_system, m_clipboard, m_connectivity, m_process};
        return await(Registry::putAsync<ConfigService>([platform]() -> QCoro::Task<std::unique_ptr<ConfigService>> {
            auto c = std::make_unique<ConfigService>(platform);
            co_await c->init();
            co_return c;
        }));
    }

    // A new process on the same profile: everything closes, then opens again.
    // Lets the requests that app entry started without waiting end before the services go.
    void settle() {
        // A service that never entered the app is not waited for, so tests without enterApp() skip
        // the one-second delay.
        if (auto* config = Registry::tryFind<ConfigService>(); config && config->hasEnteredApp())
            QTest::qWait(1000);
    }

    // Clearing the Registry closes the services, and closing saves the close time; only then is
    // the same store opened again. Pointers to the old services are invalid afterwards.
    ConfigService* restart() {
        settle();
        Registry::clear();
        openStorage();
        return startConfig();
    }

private Q_SLOTS:
    void init() {
        // Comes first because openStorage() asks the profile for its file path.
        m_profile = std::make_unique<TempProfile>();
        m_hosts = std::make_unique<PlainHosts>();
        m_clipboard = std::make_shared<FakeClipboard>();
        m_connectivity = std::make_shared<FakeConnectivity>();
        m_process = std::make_shared<FakeProcessControl>();
        m_system = std::make_shared<FakeSystemInfo>();
        AppOptions options;
        // Every request of these tests stays on loopback; the API domain refuses connections.
        options.apiDomains = {{QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()), 1}};
        // Both addresses lead to the one server, which tells the requests apart by path.
        options.statusUrl = m_hosts->url();
        options.geoUrl = m_hosts->url();
        AppOptionsHolder::set(options);
        // Storage is opened here but ConfigService is not started, so a test can still write
        // stored values that the service will read at start.
        openStorage();
    }
    void cleanup() {
        // enterApp starts the system-config request without waiting; it goes to a closed port and
        // gives up after its retries. Let it end before the services go, so no call is left hanging.
        settle();
        // The services close while the hosts, fakes and profile are still alive; those are
        // replaced only by the next init().
        Registry::clear();
    }

    // The version gains ".0" however many parts it has, so 3.1 becomes 3.1.0 and not 3.1.0.0.
    // Braces around the device id are dropped.
    void versionAndDeviceTexts_data() {
        QTest::addColumn<QString>("packageVersion");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("rawId");
        QTest::addColumn<QString>("deviceId");
        QTest::newRow("braced id") << "2.0.5" << "2.0.5.0" << "{A1B2-C3}" << "A1B2-C3";
        QTest::newRow("plain id") << "1.0.0" << "1.0.0.0" << "0f3a9c" << "0f3a9c";
        QTest::newRow("missing id") << "3.1" << "3.1.0" << "" << "";
    }
    // QTEST fetches the named column itself, so only the inputs need a QFETCH.
    void versionAndDeviceTexts() {
        QFETCH(QString, packageVersion);
        QFETCH(QString, rawId);
        // Package and device data are set before startConfig(), so they are in place when the
        // service initialises.
        m_system->package.version = packageVersion;
        m_system->device.deviceId = rawId;
        auto* config = startConfig();
        QTEST(config->version(), "version");
        QTEST(config->deviceId(), "deviceId");
    }

    void osVersionText_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers") << 10 << 0 << 19045 << "10.0.19045";
        // A build of 0 is still printed when other numbers are known; the platform's own text is
        // used only when all three are 0.
        QTest::newRow("kernel release") << 6 << 1 << 0 << "6.1.0";
        QTest::newRow("none known") << 0 << 0 << 0 << "Platform text";
    }
    void osVersionText() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, build);
        QTEST(ConfigService::osVersionText({{}, major, minor, build, QStringLiteral("Platform text"), {}}), "expected");
    }

    void networkType_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("type");
        // An empty list means UNKNOWN, while an explicit "none" means NONE.
        QTest::newRow("empty") << QStringList{} << "UNKNOWN";
        // The winner is listed second, which shows that rank decides and not the order of the
        // list.
        QTest::newRow("wifi outranks ethernet") << QStringList{"ethernet", "wifi"} << "WIFI";
        QTest::newRow("ethernet") << QStringList{"ethernet"} << "ETHERNET";
        QTest::newRow("vpn over bluetooth") << QStringList{"bluetooth", "vpn"} << "VPN";
        QTest::newRow("other") << QStringList{"other"} << "OTHER";
        QTest::newRow("none") << QStringList{"none"} << "NONE";
    }
    void networkType() {
        QFETCH(QStringList, kinds);
        QTEST(ConfigService::networkTypeFor(kinds), "type");
    }

    void networkTypeFollowsChanges() {
        m_connectivity->kinds = {QStringLiteral("ethernet")};
        auto* config = startConfig();
        QCOMPARE(config->networkType(), QStringLiteral("ETHERNET"));
        // The spy is attached after the start, so it counts only later changes: ethernet to none
        // gives one signal, none to none gives no second one.
        QSignalSpy spy(config, &ConfigService::networkTypeChanged);
        m_connectivity->change({QStringLiteral("none")});
        QCOMPARE(config->networkType(), QStringLiteral("NONE"));
        m_connectivity->change({QStringLiteral("none")});
        QCOMPARE(spy.size(), 1); // no change, no signal
    }

    void startType_data() {
        QTest::addColumn<QString>("lastClose");
        QTest::addColumn<bool>("newStart");
        const QDateTime now = QDateTime::currentDateTime();
        const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
        QTest::newRow("never closed") << "" << true;
        // This row and the next place the limit between 299 and 301 seconds: a shorter absence
        // counts as a return, a longer one as a new start.
        QTest::newRow("299 s ago") << now.addSecs(-299).toString(format) << false;
        QTest::newRow("301 s ago") << now.addSecs(-301).toString(format) << true;
        // Appending three digits gives a fraction of six, for example .250 becomes .250123, and
        // the time must still be understood.
        QTest::newRow("microseconds") << now.addSecs(-10).toString(format) + "123" << false;
        // A time that can't be parsed counts as a new start, not as an error.
        QTest::newRow("garbage") << "yesterday-ish" << true;
    }
    void startType() {
        QFETCH(QString, lastClose);
        // Stored before the service starts and awaited, so the value is in place when the service
        // looks at it.
        await(StorageService::to()->setString(StorageKeys::appLastCloseTime, lastClose));
        QTEST(startConfig()->isNewStart(), "newStart");
    }

    void closeTimeIsSavedAndMakesAQuickReturn() {
        startConfig();
        // The app was never entered, so restart() does not wait, and the gap stays far below the
        // limit of about 300 seconds.
        auto* config = restart(); // closing saved the time just now
        QVERIFY(!StorageService::to()->getString(StorageKeys::appLastCloseTime).isEmpty());
        QVERIFY(!config->isNewStart());
    }

    // Link and code are found independently: an http address yields no link but still gives its
    // code. The code stops at a space, so "vninviteCode=ZZ9 end" gives ZZ9, and the key must match
    // in case.
    void clipboardFindings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("code");
        QTest::newRow("https with code") << "https://x.tv/i?a=1&vninviteCode=AB12" << "https://x.tv/i?a=1&vninviteCode=AB12"
                                         << "AB12";
        QTest::newRow("plain text code") << "vninviteCode=ZZ9 end" << "" << "ZZ9";
        QTest::newRow("https without code") << "https://x.tv/page" << "https://x.tv/page" << "";
        QTest::newRow("http is no link") << "http://x.tv/?vninviteCode=Q7" << "" << "Q7";
        QTest::newRow("case matters") << "VNINVITECODE=AB" << "" << "";
        QTest::newRow("just text") << "你好" << "" << "";
    }
    void clipboardFindings() {
        QFETCH(QString, text);
        const auto found = ConfigService::readClipboardText(text);
        QTEST(found.resourceLink, "link");
        QTEST(found.inviteCode, "code");
    }

    void firstOpenReadsTheClipboardOnce() {
        m_clipboard->content = QStringLiteral("https://x.tv/i?vninviteCode=AB12");
        auto* config = startConfig();
        QVERIFY(config->isFirstOpen());
        // Entering the app reads the clipboard, stores the link and the code, and clears the
        // first-open flag.
        await(config->enterApp());
        QVERIFY(config->hasEnteredApp());
        auto* storage = StorageService::to();
        QCOMPARE(storage->getString(StorageKeys::resourceLink), m_clipboard->content);
        QCOMPARE(storage->getString(StorageKeys::pendingInviteCode), QStringLiteral("AB12"));
        QCOMPARE(storage->getBool(StorageKeys::isFirstOpen), false);
        QCOMPARE(m_clipboard->reads, 1);

        // The old pointer died with the Registry, so config is assigned again. From here on
        // storage must not be used either.
        config = restart();
        QVERIFY(!config->isFirstOpen());
        await(config->enterApp());
        // The fake survived the restart with its counter, so a second read would make this 2.
        QCOMPARE(m_clipboard->reads, 1);
    }

    void clipboardFailureIsLoggedAndStartGoesOn() {
        m_clipboard->failWith = QStringLiteral("no access");
        auto* config = startConfig();
        await(config->enterApp());
        // The first-open flag is cleared even though the read failed, so a broken clipboard
        // doesn't leave the client in its first-open state.
        QVERIFY(!StorageService::to()->getBool(StorageKeys::isFirstOpen));
        QVERIFY(!StorageService::to()->contains(StorageKeys::resourceLink));
    }

    // The client ends only on a successful HTTP reply with a JSON object whose status is 0, null
    // or absent. Anything unclear keeps it running: an HTTP error, a page that isn't JSON, a
    // status given as text, or a fraction.
    void statusCheck_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("exits");
        QTest::newRow("status 1 runs") << QByteArray(R"({"status":1})") << 200 << false;
        QTest::newRow("status 0 ends") << QByteArray(R"({"status":0})") << 200 << true;
        QTest::newRow("no status ends") << QByteArray("{}") << 200 << true;
        QTest::newRow("html runs") << QByteArray("<html>busy</html>") << 200 << false;
        QTest::newRow("text status runs") << QByteArray(R"({"status":"0"})") << 200 << false;
        QTest::newRow("server error page runs") << QByteArray("oops") << 500 << false;
        QTest::newRow("gateway message runs") << QByteArray(R"({"message":"Bad Gateway"})") << 502 << false;
        QTest::newRow("not found without status runs") << QByteArray("{}") << 404 << false;
        // The same body ends the client with code 200; the error code outweighs it.
        QTest::newRow("error page saying 0 runs") << QByteArray(R"({"status":0})") << 503 << false;
        QTest::newRow("fraction runs") << QByteArray(R"({"status":0.5})") << 200 << false;
        QTest::newRow("null status ends") << QByteArray(R"({"status":null})") << 200 << true;
        // 203 shows that success is not limited to code 200.
        QTest::newRow("no content with status 0 ends") << QByteArray(R"({"status":0})") << 203 << true;
    }
    void statusCheck() {
        QFETCH(QByteArray, body);
        QFETCH(int, httpStatus);
        QFETCH(bool, exits);
        m_hosts->statusBody = body;
        m_hosts->statusCode = static_cast<QHttpServerResponse::StatusCode>(httpStatus);
        auto* config = startConfig();
        await(config->enterApp());
        // enterApp() doesn't wait for the status answer, so the arrival of the request is polled.
        QTRY_COMPARE(m_hosts->statusRequests, 1);
        // The answer is read a moment after the host saw the request (longer under the sanitizers).
        if (exits) {
            QTRY_COMPARE(m_process->exitCodes, QList<int>{0});
        } else {
            // That nothing happens can't be polled for, so a fixed wait leaves time for a wrong
            // exit to show up.
            QTest::qWait(300);
            QCOMPARE(m_process->exitCodes, QList<int>{});
        }
    }

    void statusHostUnreachableLeavesTheClientRunning() {
        // Starts from the options made by init(), so the API domain and the geolocation host stay
        // on loopback.
        AppOptions options = AppOptionsHolder::get();
        options.statusUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
        AppOptionsHolder::set(options);
        auto* config = startConfig();
        await(config->enterApp());
        QTest::qWait(300);
        QVERIFY(m_process->exitCodes.isEmpty());
    }

    // The failed lookup is not remembered, so the second call asks again; the third is answered
    // from the cache. Three calls therefore make two requests.
    void locationIsCachedOnlyAfterSuccess() {
        auto* config = startConfig();
        m_hosts->geoCode = QHttpServerResponse::StatusCode::ServiceUnavailable;
        QVERIFY(!await(config->location()));
        m_hosts->geoCode = QHttpServerResponse::StatusCode::Ok;
        const auto first = await(config->location());
        QVERIFY(first);
        QCOMPARE(first->city, std::optional<QString>(QStringLiteral("深圳")));
        QVERIFY(await(config->location()) == first);
        QCOMPARE(m_hosts->geoRequests, 2);
    }
};

// Gives this test its own main with a QCoreApplication, whose event loop the server, timers and
// network calls need; no GUI is required.
QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
