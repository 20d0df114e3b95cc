/*
 * Exercises the API clients in an executable of its own. Setup starts one backend, picks a title
 * with enough data and fills a table of named calls. Data rows name a call, and run() looks it up,
 * awaits it and returns how it ended, so one test body can check sent bodies, refusals or
 * undecodable data for many clients. The tests that read typed records call the clients directly
 * instead. Before each test or row a new guest session is set up and the request log emptied,
 * which the exact request counts depend on.
 */
#include "api/api_paths.h"
#include "api/api_provider.h"
#include "backend_device.h"
#include "clients/account_client.h"
#include "clients/catalogue_client.h"
#include "clients/config_client.h"
#include "clients/discover_client.h"
#include "clients/history_client.h"
#include "clients/player_client.h"
#include "clients/telemetry_client.h"
#include "core/errors.h"
#include "core/registry.h"
#include "devserver/catalogue.h"
#include "services/config_service.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QTest>

#include <functional>

namespace vesnor::test {

using namespace std::chrono_literals;

namespace {

// Malformed text or a non-object yields an empty object. In the body table that means "no body
// expected", so a typo in a row makes that row fail against a request that does carry a body.
QJsonObject object(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

// A device id that none of the tests signs up.
const QString kUnknownDevice = QStringLiteral("clients-unknown-device");

} // namespace

// Each family's client against the local backend over loopback: what it sends, the records it reads
// back, and how a refused, undecodable or late answer comes out. Each test starts signed in as a
// fresh device guest.
class TestClients : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sendsTheBodyThePeerReads_data();
    void sendsTheBodyThePeerReads();
    void readsTheCatalogue();
    void readsATitleAndItsEpisodes();
    void historyRoundTrip();
    void readsTheAccount();
    void uploadsAPictureAsAForm();
    void refusalGivesCodeAndMessage_data();
    void refusalGivesCodeAndMessage();
    void undecodableAnswer_data();
    void undecodableAnswer();
    void lateAnswerTimesOut();

private:
    // Runs the named client call and gives how it ended.
    CallStatus run(const QString& call);

    BackendDevice m_backend{{.devicePrefix = QStringLiteral("clients-device")}};
    // Points into the server's catalogue, not to a copy. It is taken once, while init() calls
    // fresh() before each test, so the catalogue has to stay in place between tests.
    const devserver::Title* m_title = nullptr; // has episodes, comments, no preview; allows custom points
    qint64 m_vurlId = 0;                       // its first episode
    // Holds functions that make tasks, not tasks: a QCoro task starts running as soon as it is
    // created, so stored tasks would send their requests during setup.
    QHash<QString, std::function<QCoro::Task<CallStatus>()>> m_calls;
};

void TestClients::initTestCase() {
    QString error;
    QVERIFY2(m_backend.start(&error), qPrintable(error));
    // Takes the first title that meets the conditions, because other tests build on them: the
    // episodes supply the vurl id, the comments must not read back empty, and skip points can only
    // be set where the title allows it.
    for (const devserver::Title& title : m_backend.server().catalogue().titles) {
        if (!title.episodes.isEmpty() && !title.hasPreview && title.customSkipAllowed &&
            !title.comments.isEmpty()) {
            m_title = &title;
            break;
        }
    }
    // Failing here stops the whole run with one clear message, since Qt Test skips the test
    // functions when initTestCase() fails.
    QVERIFY(m_title);
    // The search passed over titles without episodes, so there is a first one.
    m_vurlId = m_title->episodes.first().vurlId;
    const QString vodId = QString::number(m_title->id);
    // Copied into a local so that the lambdas below capture the number itself; naming the member
    // would make them capture this.
    const qint64 vurlId = m_vurlId;

    // Each call keeps only how it ended; the records are checked by the tests of each family.
    auto status = [](auto task) -> QCoro::Task<CallStatus> { co_return co_await std::move(task); };
    // The wrapper takes each task by value, so the task lives in the wrapper's own coroutine frame
    // until it is done, and the result is cut down to its CallStatus. Calls that are not wrapped
    // already return a CallStatus.
    m_calls = {
        {"channels", [=] { return status(CatalogueClient{}.channels()); }},
        {"shortDramaChannels", [=] { return status(CatalogueClient{}.shortDramaChannels()); }},
        {"channelPage", [=] { return status(CatalogueClient{}.channelPage(1)); }},
        {"discoverIndex", [=] { return status(DiscoverClient{}.discoverIndex()); }},
        {"rankPage", [=] { return status(DiscoverClient{}.rankPage(101, 2, 6)); }},
        {"subRankPage", [=] { return status(DiscoverClient{}.subRankPage(101, 1, 6)); }},
        {"videoInfo", [=] { return status(PlayerClient{}.videoInfo(vodId)); }},
        {"comments", [=] { return status(PlayerClient{}.comments(vodId)); }},
        {"playList", [=] { return status(PlayerClient{}.playList(vodId)); }},
        {"episodeDetail", [=] { return status(PlayerClient{}.episodeDetail(vodId, vurlId)); }},
        {"resolutions", [=] { return status(PlayerClient{}.resolutions(vurlId)); }},
        {"historyAdd",
         [=] {
             // Only the id and the title are filled in. The title goes out as "play_title", and
             // 600 and 42 as "totaltime" and "nowtime", as the matching body row shows.
             VodInfo vod;
             vod.vodId = vodId;
             vod.vodTitle = QStringLiteral("片名");
             return HistoryClient{}.add(
                 {600, 42, vod, QStringLiteral("http://127.0.0.1/a.m3u8"), vurlId, QStringLiteral("第1集")});
         }},
        {"historyIndex", [=] { return status(HistoryClient{}.index(100)); }},
        {"historyRemove", [=] { return HistoryClient{}.remove(QStringLiteral("7,8")); }},
        {"deviceSignIn", [=] { return status(AccountClient{}.deviceSignIn(kUnknownDevice)); }},
        {"deviceSignUp", [=] { return status(AccountClient{}.deviceSignUp(kUnknownDevice)); }},
        {"profile", [=] { return status(AccountClient{}.profile()); }},
        {"userConfig", [=] { return status(AccountClient{}.userConfig()); }},
        {"setUserConfig",
         [=] {
             return AccountClient{}.setUserConfig(UserConfig{true, false});
         }},
        {"setSkipPoints", [=] { return AccountClient{}.setSkipPoints(vodId, 95s, 0s); }},
        {"systemConfig", [=] { return status(ConfigClient{}.systemConfig()); }},
        {"pushEvent",
         [=] {
             // The keys are given as b, a on purpose. QJsonObject keeps its keys sorted, so the
             // text that is sent has a first.
             return TelemetryClient{}.pushEvent(QStringLiteral("AppStart"), QStringLiteral("key-1"),
                                                QJsonObject{{"b", 2}, {"a", "文字"}});
         }},
    };
}

void TestClients::init() {
    // Has to come first. Some tests sign up the unknown device, and later ones expect a 403 for
    // it, so the backend must have forgotten earlier sign-ups.
    m_backend.fresh();
    m_backend.openStorage();
    m_backend.openConfig();
    m_backend.signInDevice();
    // Comes last, so that requests made while signing in are not counted. Several tests demand
    // exactly one request on their path, the device sign-up among them.
    m_backend.server().clearRequests();
}

void TestClients::cleanup() {
    // Registered objects are dropped after each test and each data row, so the next init() doesn't
    // meet those of the previous one.
    Registry::clear();
}

// Each lookup makes a new task, so the same name can be run again. Exceptions pass through to the
// caller, which undecodableAnswer() relies on.
CallStatus TestClients::run(const QString& call) {
    const auto found = m_calls.constFind(call);
    // An unknown name is a mistake in a data row and no result of a client, so the program stops
    // and names it.
    if (found == m_calls.constEnd())
        qFatal("no call named %s", qPrintable(call));
    return await((*found)());
}

void TestClients::sendsTheBodyThePeerReads_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body"); // empty: the request has no body at all
    QTest::addColumn<int>("code");         // what the backend answers to it

    // The rows need the title chosen in initTestCase(), which Qt Test runs before it asks for
    // data.
    const QString vod = QString::number(m_title->id);
    const QString vurl = QString::number(m_vurlId);
    // Fills the placeholders in a copy of the template. "VOD" stands inside quotes because the
    // title id travels as text, "VURL" without them because the episode id is a number: for
    // episode 12, "vurl_id":VURL becomes "vurl_id":12. Matching is case-sensitive, so keys such as
    // "vod_id" stay untouched.
    auto with = [&](QString json) { return object(json.replace("VOD", vod).replace("VURL", vurl).toUtf8()); };

    QTest::newRow("channels") << "channels" << ApiPaths::indexPid
                              << object(R"({"app_id":1,"type":1,"phone_type":5})") << 200;
    QTest::newRow("short-drama channels")
        << "shortDramaChannels" << ApiPaths::resourceShortDramaChannelShowList
        << object(R"({"phone_type":5})") << 200;
    QTest::newRow("channel page") << "channelPage" << ApiPaths::indexCategoryList << object(R"({"pid":1})")
                                  << 200;
    // The empty object asks for a request without any body, not for one that carries {}.
    QTest::newRow("discover modules") << "discoverIndex" << ApiPaths::discoverGetIndex << QJsonObject() << 200;
    // The call passes 101, 2, 6, which must come out as category, page and page size in that
    // order. Three different numbers make a swap visible.
    QTest::newRow("ranking page") << "rankPage" << ApiPaths::discoverGetList
                                  << object(R"({"page":2,"pageSize":6,"cateId":101})") << 200;
    QTest::newRow("sub-rankings") << "subRankPage" << ApiPaths::discoverGetSubCateList
                                  << object(R"({"page":1,"pageSize":6,"cateId":101})") << 200;
    QTest::newRow("title details") << "videoInfo" << ApiPaths::resourceGetVodInfo
                                   << with(R"({"vod_id":"VOD"})") << 200;
    // Comments and, below, episodes are requested as one large page; the caller gives only the
    // title id, so the page and its size come from the client.
    QTest::newRow("comments") << "comments" << ApiPaths::resourceVodComment
                              << with(R"({"vod_id":"VOD","pageSize":500,"page":1})") << 200;
    QTest::newRow("episode list") << "playList" << ApiPaths::resourceGetOnePlayList
                                  << with(R"({"vod_id":"VOD","pageSize":2000,"page":1})") << 200;
    QTest::newRow("episode detail") << "episodeDetail" << ApiPaths::resourceVurlDetailShowOne
                                    << with(R"({"vod_id":"VOD","vurl_id":VURL})") << 200;
    QTest::newRow("resolutions") << "resolutions" << ApiPaths::resourceVurlDetail
                                 << with(R"({"vurl_id":VURL})") << 200;
    QTest::newRow("history add")
        << "historyAdd" << ApiPaths::userHistoryAdd
        << with(R"({"app_id":1,"phone_type":5,"vod_id":"VOD","play_title":"片名","totaltime":600,"nowtime":42,
                    "episode":"第1集","vurl_id":VURL,"play_url":"http://127.0.0.1/a.m3u8"})")
        << 200;
    // The caller's 100 becomes "limit", while the page is filled in by the client.
    QTest::newRow("history index") << "historyIndex" << ApiPaths::userHistoryIndex
                                   << object(R"({"app_id":1,"phone_type":5,"page":1,"limit":100})") << 200;
    // The ids go raw between brackets: the server reads a list of numbers.
    QTest::newRow("history delete") << "historyRemove" << ApiPaths::userHistoryDelete
                                    << object(R"({"app_id":1,"phone_type":5,"ids":"[7,8]"})") << 200;
    // A device the backend has not seen: 403, on which the session signs the device up.
    QTest::newRow("device sign-in") << "deviceSignIn" << ApiPaths::authenticationDeviceSignIn
                                    << object(R"({"phone_type":5,"uid":"clients-unknown-device"})") << 403;
    // The same body as the sign-in above, yet accepted. The two answers differ only if the device
    // is still unknown when each row starts.
    QTest::newRow("device sign-up") << "deviceSignUp" << ApiPaths::authenticationDeviceSignUp
                                    << object(R"({"phone_type":5,"uid":"clients-unknown-device"})") << 200;
    QTest::newRow("profile") << "profile" << ApiPaths::appUserShowOne << QJsonObject() << 200;
    QTest::newRow("user config") << "userConfig" << ApiPaths::configGetUserConfig << QJsonObject() << 200;
    // The expected value is built with toJson() itself, so this row checks the wrapping under
    // "configs" but not the names of the fields inside.
    QTest::newRow("set user config") << "setUserConfig" << ApiPaths::configSetUserConfig
                                     << QJsonObject{{"configs", UserConfig{true, false}.toJson()}} << 200;
    // The durations 95s and 0s go out as plain numbers of seconds, and a zero is sent rather than
    // left out.
    QTest::newRow("skip points") << "setSkipPoints" << ApiPaths::resourceUserVodEditOrAddOne
                                 << with(R"({"vod_id":"VOD","start_at":95,"end_at":0})") << 200;
    QTest::newRow("system config") << "systemConfig" << ApiPaths::configGetList << QJsonObject() << 200;
    // The properties travel as compact JSON text, not as an object.
    QTest::newRow("event")
        << "pushEvent" << ApiPaths::sensorPushEvent
        << object(R"({"event":"AppStart","phone_key":"key-1","properties":"{\"a\":\"文字\",\"b\":2}"})")
        << 200;
}

void TestClients::sendsTheBodyThePeerReads() {
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, code);

    const CallStatus status = run(call);
    QCOMPARE(status.code, code);
    // Only code 200 counts as success, so the refused sign-in must report failure although it was
    // answered.
    QCOMPARE(status.isSuccess(), code == 200);
    const auto sent = m_backend.requests(path);
    // Exactly one request: neither a success nor the 403 may lead the client to send again.
    QCOMPARE(sent.size(), 1);
    // The raw bytes are checked here because an absent body and an empty JSON object would look
    // alike once parsed.
    if (body.isEmpty())
        QVERIFY2(sent.first().body.isEmpty(), sent.first().body.constData());
    else
        QCOMPARE(sent.first().jsonBody(), body);
}

void TestClients::readsTheCatalogue() {
    const devserver::Catalogue& catalogue = m_backend.server().catalogue();
    const CatalogueClient client;

    const auto channels = await(client.channels());
    // Checked before the value is read; a failed QVERIFY leaves the test, so a refused call never
    // reaches the dereference below.
    QVERIFY(channels.isSuccess());
    QCOMPARE(channels.value->size(), catalogue.channels.size());
    QCOMPARE(channels.value->first().pid, std::optional<qint64>(catalogue.channels.first().pid));
    QCOMPARE(channels.value->first().name, std::optional<QString>(catalogue.channels.first().name));

    const auto micro = await(client.shortDramaChannels());
    QVERIFY(micro.isSuccess());
    QCOMPARE(micro.value->size(), catalogue.microChannels.size());
    QCOMPARE(micro.value->first().name, catalogue.microChannels.first().name);

    // Taken from the catalogue so that the banners of the same channel can be looked up on both
    // sides.
    const int pid = catalogue.channels.first().pid;
    const auto page = await(client.channelPage(pid));
    QVERIFY(page.isSuccess());
    QCOMPARE(page.value->banner.size(), catalogue.banners.value(pid).size());
    // Two empty lists would also have equal sizes, so this makes sure that banners were really
    // read.
    QVERIFY(!page.value->banner.isEmpty());
}

void TestClients::readsATitleAndItsEpisodes() {
    const PlayerClient client;
    const QString vodId = QString::number(m_title->id);

    const auto info = await(client.videoInfo(vodId));
    QVERIFY(info.isSuccess());
    // The details are optional even in a successful answer, so they are checked before use.
    QVERIFY(info.value->vodInfo);
    // The id must come back as text, in the form in which it was sent, while the episode id below
    // is read as a number.
    QCOMPARE(info.value->vodInfo->vodId, std::optional<QString>(vodId));

    const auto episodes = await(client.playList(vodId));
    QVERIFY(episodes.isSuccess());
    QCOMPARE(episodes.value->urls.size(), m_title->episodes.size());
    QCOMPARE(episodes.value->urls.first().vurlId, std::optional<qint64>(m_vurlId));
    QCOMPARE(episodes.value->urls.first().name, std::optional<QString>(m_title->episodes.first().name));

    const auto comments = await(client.comments(vodId));
    QVERIFY(comments.isSuccess());
    // Can be demanded because the title was chosen for having comments.
    QVERIFY(!comments.value->list.isEmpty());

    // Only the success of this call is checked; none of the fields are compared.
    const auto detail = await(client.episodeDetail(vodId, m_vurlId));
    QVERIFY(detail.isSuccess());

    const auto resolutions = await(client.resolutions(m_vurlId));
    QVERIFY(resolutions.isSuccess());
    QVERIFY(!resolutions.value->isEmpty());
}

void TestClients::historyRoundTrip() {
    const HistoryClient client;
    const QString vodId = QString::number(m_title->id);
    VodInfo vod;
    vod.vodId = vodId;
    // Plays the part of a viewer 42 seconds into a 600 second episode. The play address is left
    // empty.
    QVERIFY(
        await(client.add({600, 42, vod, QString(), m_vurlId, m_title->episodes.first().name})).isSuccess());

    auto listed = await(client.index(100));
    QVERIFY(listed.isSuccess());
    // The guest is new for each test, so the list holds this one record and nothing else.
    QCOMPARE(listed.value->size(), 1);
    const History record = listed.value->first();
    QCOMPARE(record.vodId, std::optional<QString>(vodId));
    // Sent as the number 42 but read back as the text "42".
    QCOMPARE(record.nowtime, std::optional<QString>(QStringLiteral("42")));
    QCOMPARE(record.episode, std::optional<QString>(m_title->episodes.first().name));
    // The server assigns the id, and removing needs it, so it must be present before it is
    // dereferenced.
    QVERIFY(record.id);

    QVERIFY(await(client.remove(*record.id)).isSuccess());
    // Listed again because a successful answer to the removal would not by itself show that the
    // record is gone.
    listed = await(client.index(100));
    QVERIFY(listed.isSuccess());
    QVERIFY(listed.value->isEmpty());
}

void TestClients::readsTheAccount() {
    const AccountClient client;
    // The sign-up has to precede the sign-in: for a device it doesn't know, the backend answers
    // the sign-in with 403.
    const auto signedUp = await(client.deviceSignUp(kUnknownDevice));
    QVERIFY(signedUp.isSuccess());
    QVERIFY(!signedUp.value->isEmpty());
    const auto signedIn = await(client.deviceSignIn(kUnknownDevice));
    QVERIFY(signedIn.isSuccess());
    QVERIFY(!signedIn.value->isEmpty());

    const auto profile = await(client.profile());
    QVERIFY(profile.isSuccess());
    QVERIFY(profile.value->id);

    // The two flags differ, so mixing them up when writing or reading would show in the comparison
    // below.
    QVERIFY(await(client.setUserConfig(UserConfig{false, true})).isSuccess());
    const auto config = await(client.userConfig());
    QVERIFY(config.isSuccess());
    QCOMPARE(*config.value, (UserConfig{false, true}));
}

void TestClients::uploadsAPictureAsAForm() {
    QTemporaryFile picture;
    QVERIFY(picture.open());
    picture.write("not really a picture");
    // Closing flushes the text to disk so the client can read it by name. The file itself remains
    // until the QTemporaryFile goes out of scope, which also serves the second upload.
    picture.close();
    m_backend.answerWith(ApiPaths::feedInfoUpload, QJsonObject{{"url_pic", "http://127.0.0.1/feed/1.png"}},
                         1);

    QCOMPARE(await(ConfigClient{}.uploadPicture(picture.fileName())),
             QStringLiteral("http://127.0.0.1/feed/1.png"));
    const auto sent = m_backend.requests(ApiPaths::feedInfoUpload);
    QCOMPARE(sent.size(), 1);
    // Only the start is compared because the form's boundary follows in the same header.
    QVERIFY(sent.first().header("content-type").startsWith("multipart/form-data"));
    QVERIFY(sent.first().body.contains(R"(name="pic")"));
    // The bytes must arrive unchanged; the content is no image, so the client can't be checking or
    // converting it.
    QVERIFY(sent.first().body.contains("not really a picture"));

    // An answer without an object has no address.
    m_backend.failWith(ApiPaths::feedInfoUpload, 404);
    QCOMPARE(await(ConfigClient{}.uploadPicture(picture.fileName())), QString());
}

void TestClients::refusalGivesCodeAndMessage_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status"); // HTTP status of the fault; 0: the backend's own refusal
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // The text names the status, so it fits only rows whose fault is a 404.
    const QString injected = QStringLiteral("模拟故障: HTTP 404");
    QTest::newRow("channels, HTTP 404") << "channels" << ApiPaths::indexPid << 404 << 404 << injected;
    QTest::newRow("channel page, HTTP 404")
        << "channelPage" << ApiPaths::indexCategoryList << 404 << 404 << injected;
    QTest::newRow("title details, HTTP 404")
        << "videoInfo" << ApiPaths::resourceGetVodInfo << 404 << 404 << injected;
    QTest::newRow("resolutions, HTTP 404")
        << "resolutions" << ApiPaths::resourceVurlDetail << 404 << 404 << injected;
    QTest::newRow("history index, HTTP 404")
        << "historyIndex" << ApiPaths::userHistoryIndex << 404 << 404 << injected;
    QTest::newRow("history add, HTTP 404")
        << "historyAdd" << ApiPaths::userHistoryAdd << 404 << 404 << injected;
    QTest::newRow("profile, HTTP 404") << "profile" << ApiPaths::appUserShowOne << 404 << 404 << injected;
    QTest::newRow("skip points, HTTP 404")
        << "setSkipPoints" << ApiPaths::resourceUserVodEditOrAddOne << 404 << 404 << injected;
    QTest::newRow("event, HTTP 404") << "pushEvent" << ApiPaths::sensorPushEvent << 404 << 404 << injected;
    // Refusals inside an accepted answer keep the backend's code and text.
    QTest::newRow("unknown device") << "deviceSignIn" << ApiPaths::authenticationDeviceSignIn << 0 << 403
                                    << QStringLiteral("用户不存在");
}

void TestClients::refusalGivesCodeAndMessage() {
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(int, code);
    QFETCH(QString, message);

    // Zero leaves the backend as it is, so its own refusal comes through with its own text.
    if (status != 0)
        m_backend.failWith(path, status);
    // A refusal must come back as a status. If a client threw instead, the exception would leave
    // this test unhandled.
    const CallStatus result = run(call);
    QCOMPARE(result.code, code);
    QVERIFY(!result.isSuccess());
    QCOMPARE(result.messageText(), message);
    // A 4xx is not worth another try.
    QCOMPARE(m_backend.requestCount(path), 1);
}

void TestClients::undecodableAnswer_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("data");  // the accepted answer's data, as JSON text
    QTest::addColumn<QString>("error"); // the DecodeError's text; empty: read without error

    // The data is a list, as it should be, but its item is a number. One bad item fails the whole
    // call instead of being skipped.
    QTest::newRow("channel not an object") << "channels" << ApiPaths::indexPid << "[1]"
                                           << "a channel is not an object";
    QTest::newRow("short-drama channel not an object")
        << "shortDramaChannels" << ApiPaths::resourceShortDramaChannelShowList << R"(["x"])"
        << "a short-drama channel is not an object";
    // The inner empty list is the bad item; an outer list with nothing in it would be a different
    // case.
    QTest::newRow("resolution not an object") << "resolutions" << ApiPaths::resourceVurlDetail << "[[]]"
                                              << "a resolution is not an object";
    // A "list" of the wrong kind is an error, whereas a missing "list", further down, reads as no
    // history.
    QTest::newRow("history list not a list")
        << "historyIndex" << ApiPaths::userHistoryIndex << R"({"list":3})"
        << R"("list" is not a list)";
    QTest::newRow("history record not an object")
        << "historyIndex" << ApiPaths::userHistoryIndex << R"({"list":[null]})"
        << "a history record is not an object";
    // The sign-in insists on a text token, while the sign-up row at the end accepts the same data
    // without an error. The two calls must not be merged without minding this difference.
    QTest::newRow("sign-in token a number")
        << "deviceSignIn" << ApiPaths::authenticationDeviceSignIn << R"({"token":5})"
        << R"("token" is not a text)";
    // The fault sits two levels down, in a card of a section, and still fails the whole call.
    QTest::newRow("discover card without its ranking")
        << "discoverIndex" << ApiPaths::discoverGetIndex << R"({"section":[{"name":"主题","list":[{"name":"无榜"}]}]})"
        << R"("cate_id" is not an integer)";
    QTest::newRow("sub-ranking without a name")
        << "subRankPage" << ApiPaths::discoverGetSubCateList << R"({"name":"分类","list":[{"cate_id":3}]})"
        << R"("name" is not a text)";
    // What is no data rather than bad data.
    QTest::newRow("history without a list") << "historyIndex" << ApiPaths::userHistoryIndex << "{}"
                                            << "";
    // An object where the list should be counts as no channels and the call succeeds; only a bad
    // item inside a real list is an error.
    QTest::newRow("channels not a list") << "channels" << ApiPaths::indexPid << "{}"
                                         << "";
    QTest::newRow("sign-up token a number")
        << "deviceSignUp" << ApiPaths::authenticationDeviceSignUp << R"({"token":5})"
        << "";
}

void TestClients::undecodableAnswer() {
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(QString, data);
    QFETCH(QString, error);

    // Wrapping the text in brackets and taking the first element gives a QJsonValue for an object
    // and a list alike: "[1]" becomes "[[1]]", and at(0) is [1] again.
    m_backend.answerWith(path, QJsonDocument::fromJson(("[" + data + "]").toUtf8()).array().at(0));
    // Stays empty when nothing is thrown, which is what the rows without an error text expect. A
    // row that expects an error but gets none fails at the final comparison.
    QString thrown;
    try {
        const CallStatus status = run(call);
        // Reached only if decoding succeeded, so data that counts as absent must also leave the
        // call successful.
        QVERIFY(status.isSuccess());
    } catch (const DecodeError& e) {
        thrown = QString::fromUtf8(e.what());
    }
    QCOMPARE(thrown, error);
}

void TestClients::lateAnswerTimesOut() {
    // Must be set before the call. The backend holds its answer for 1500 ms, five times the 300 ms
    // limit, so each try gives up well before an answer could arrive.
    ApiProvider::to()->setTimeouts({.connect = 300ms, .receive = 300ms, .send = 300ms});
    m_backend.delay(ApiPaths::indexPid, 1500);

    const auto channels = await(CatalogueClient{}.channels());
    QVERIFY(!channels.isSuccess());
    // No HTTP status was received, so the code is -1 and the message comes from this side instead
    // of from the backend.
    QCOMPARE(channels.code, -1);
    QCOMPARE(channels.messageText(), QStringLiteral("请求超时"));
    // A time-out is a network error: tried three times in all.
    QCOMPARE(m_backend.requestCount(ApiPaths::indexPid), 3);
}

} // namespace vesnor::test

int main(int argc, char** argv) {
    // Must exist before the tests run, since networking and awaiting need its event loop. Being
    // declared first, it also outlives the test object and the backend inside it.
    QCoreApplication app(argc, argv);
    vesnor::test::TestClients test;
    // qExec() returns 0 when all tests passed and another value otherwise, so it serves directly
    // as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "test_clients.moc"
