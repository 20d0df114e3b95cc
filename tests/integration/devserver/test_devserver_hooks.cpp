/*
 * Exercises the running backend over real loopback sockets with malformed requests, injected
 * faults, admin hooks, certificate checks and media downloads. API calls go over TLS, and the path
 * given to api() or apiUrl() reaches the server with "/Pc" in front, so faults and log queries
 * must name the longer form. Admin, status, picture and media paths go over plain HTTP through
 * httpUrl(). The tests work on the one m_server, whose request log, pending faults and app status
 * are shared state: what a test counts must start from a known point. The last test leaves the
 * server aside and runs two media libraries directly.
 */
#include "devserver_test.h"
#include "shape_check.h"

#include "devserver/clip_plan.h"
#include "devserver/media.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QNetworkReply>

namespace vesnor::test {

using namespace vesnor::devserver;

// Two kinds of refusal are told apart. Input that reaches an endpoint but fails its checks comes
// back as HTTP 200 with code 400 in the envelope, while a wrong path or method shows in both
// numbers, as 404/404 and 405/405.
void TestDevServer::badInputGetsErrorEnvelope_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("code");
    QTest::newRow("not JSON") << "/Index/CategoryList" << QByteArray("POST") << QByteArray("{pid:1") << 200 << 400;
    QTest::newRow("array body") << "/Index/CategoryList" << QByteArray("POST") << QByteArray("[1]") << 200 << 400;
    QTest::newRow("missing field") << "/Index/CategoryList" << QByteArray("POST") << QByteArray("{}") << 200 << 400;
    // Only page has the wrong type here: the text "1" is not accepted as the number 1.
    QTest::newRow("text for int") << "/Discover/GetList" << QByteArray("POST")
                                  << QByteArray(R"({"page":"1","pageSize":6,"cateId":101})") << 200 << 400;
    QTest::newRow("fraction for int") << "/Index/CategoryList" << QByteArray("POST") << QByteArray(R"({"pid":1.5})") << 200 << 400;
    QTest::newRow("int for text") << "/Resource/GetVodInfo" << QByteArray("POST") << QByteArray(R"({"vod_id":10001})") << 200 << 400;
    // The id has the right JSON type, text, so this refusal has to come from the check on its
    // characters.
    QTest::newRow("non-digit id") << "/Resource/GetOnePlayList" << QByteArray("POST")
                                  << QByteArray(R"({"vod_id":"1 OR 1=1","pageSize":10,"page":1})") << 200 << 400;
    // This row and the next take the two ends of the paging range: a page below 1, and a page size
    // far too large.
    QTest::newRow("page 0") << "/Search/ShowHots" << QByteArray("POST") << QByteArray(R"({"page":0,"limit":10})") << 200 << 400;
    QTest::newRow("huge page size") << "/Micro/GetList" << QByteArray("POST") << QByteArray(R"({"page":1,"pageSize":999999})") << 200 << 400;
    QTest::newRow("bad device id") << "/Authentication/Device/signUp" << QByteArray("POST")
                                   << QByteArray(R"({"phone_type":5,"uid":"../../etc"})") << 200 << 400;
    QTest::newRow("unknown path") << "/Nope/nothing" << QByteArray("POST") << QByteArray("{}") << 404 << 404;
    QTest::newRow("GET on the API") << "/Index/indexPid" << QByteArray("GET") << QByteArray() << 405 << 405;
}

// The body goes out through postRaw() because post() takes a QJsonObject and so could not send
// broken JSON, a bare array or a GET.
void TestDevServer::badInputGetsErrorEnvelope()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);
    QFETCH(int, httpStatus);
    QFETCH(int, code);
    const Answer answer = m_client->postRaw(apiUrl(path), body, method);
    QCOMPARE(answer.httpStatus, httpStatus);
    QCOMPARE(answer.code(), code);
    const QString msg = answer.json.value("msg").toString();
    // The range covers the common Chinese characters, so the message needs at least one of them;
    // an empty or purely English msg fails and is printed.
    QVERIFY2(msg.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), qPrintable(msg));
    // The 404 and 405 rows are the ones that get here; their envelope carries the same text under
    // a second name.
    if (httpStatus != 200)
        QCOMPARE(answer.json.value("message").toString(), msg); // what the client reads outside HTTP 200
    // The server is still there.
    QCOMPARE(api(QStringLiteral("/Config/getPcPermanentUrl")).code(), 200);
}

void TestDevServer::requestLogRecordsHeadersAndBodies()
{
    // Earlier requests to the same path would break the count of one below. Requests made for the
    // guest token do not disturb it, as the log is read for a single path.
    m_server->clearRequests();
    const QByteArray token = guestToken(QStringLiteral("log-device"));
    api(QStringLiteral("/Index/CategoryList"), {{"pid", 3}}, token);
    const QList<RecordedRequest> seen = m_server->requests(QStringLiteral("/Pc/Index/CategoryList"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().method, QStringLiteral("POST"));
    QVERIFY(seen.first().secure);
    QCOMPARE(seen.first().header("token"), token);
    QCOMPARE(seen.first().jsonBody().value("pid").toInt(), 3);
    // Over HTTP the same list comes with headers and bodies as JSON.
    const Answer viaHttp = m_client->get(httpUrl(QStringLiteral("/__admin/requests?path=/Pc/Index/CategoryList")));
    // The query filters by path like the direct call above, so the first entry is the same
    // request. JSON keys are case-sensitive, which means the hook must write header names in lower
    // case for the lookup of "content-type" to work.
    const QJsonObject entry = viaHttp.json.value("requests").toArray().first().toObject();
    QCOMPARE(entry.value("body").toObject().value("pid").toInt(), 3);
    QCOMPARE(entry.value("headers").toObject().value("content-type").toString(), QStringLiteral("application/json"));
}

void TestDevServer::faultsPerPath_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("networkError");
    // A marker for rows that leave the exact network error open. Qt's error values are never
    // negative, so -2 cannot be mistaken for a real one.
    const int anyHttpError = -2;
    QTest::newRow("502") << QJsonObject{{"status", 502}, {"times", 1}} << 502 << 502 << anyHttpError;
    // The HTTP client quietly resends once when a kept-alive connection closes, so a drop that should
    // reach the caller has to hit every attempt.
    QTest::newRow("drop") << QJsonObject{{"drop", true}} << 0 << -1 << int(QNetworkReply::RemoteHostClosedError);
    // The transfer itself succeeds, hence 200 and NoError, but the body does not parse as a JSON
    // object, so Answer::code() falls back to -1.
    QTest::newRow("malformed") << QJsonObject{{"malformed", true}, {"times", 1}} << 200 << -1 << int(QNetworkReply::NoError);
    // The refusal sits in the envelope alone; HTTP still reports success.
    QTest::newRow("code 401") << QJsonObject{{"code_401", true}, {"times", 1}} << 200 << 401 << int(QNetworkReply::NoError);
    QTest::newRow("delay then 503") << QJsonObject{{"delay_ms", 200}, {"status", 503}, {"times", 1}} << 503 << 503 << anyHttpError;
}

void TestDevServer::faultsPerPath()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, httpStatus);
    QFETCH(int, code);
    QFETCH(int, networkError);
    // The rows describe only the effect; the path is the same for all of them and is added here.
    fault.insert("path", "/Pc/Config/GetList");
    // Faults go in through the HTTP hook, as a test of another process would add them.
    const Answer added = m_client->postRaw(httpUrl(QStringLiteral("/__admin/faults")), QJsonDocument(fault).toJson());
    QCOMPARE(added.httpStatus, 200);

    // Asked while the fault is pending and before the path it names: a request elsewhere must
    // neither be hit nor use up "times", or the next call would get a normal answer.
    const Answer other = api(QStringLiteral("/Config/getPcPermanentUrl"));
    QCOMPARE(other.code(), 200); // another path is untouched
    const Answer hit = api(QStringLiteral("/Config/GetList"));
    QCOMPARE(hit.httpStatus, httpStatus);
    QCOMPARE(hit.code(), code);
    if (networkError != -2)
        QCOMPARE(int(hit.error), networkError);
    // The drop row has no "times" and is still in force at this point, so a recovery can be
    // expected only of the other rows.
    if (fault.contains("times")) {
        const Answer after = api(QStringLiteral("/Config/GetList"));
        QCOMPARE(after.code(), 200); // "times": 1 used it up
    }
}

void TestDevServer::faultOnlyForOneHost()
{
    Fault fault;
    fault.path = QStringLiteral("/Pc/Config/GetList");
    // The host is matched together with its port, the way a Host header carries a port that is not
    // the default.
    fault.host = QStringLiteral("localhost:%1").arg(m_server->apiPort());
    fault.status = 502;
    m_server->addFault(fault);
    QCOMPARE(m_client->post(apiUrl(QStringLiteral("/Config/GetList"), QStringLiteral("localhost")), {}).httpStatus, 502);
    QCOMPARE(api(QStringLiteral("/Config/GetList")).httpStatus, 200);
    QCOMPARE(m_server->faults().size(), 1); // no "times": it stays

    // A fault that names a path but no effect is refused instead of being stored.
    const Answer bad = m_client->postRaw(httpUrl(QStringLiteral("/__admin/faults")), R"({"path":"/Pc/x"})");
    QCOMPARE(bad.httpStatus, 400);
}

void TestDevServer::faultOnlyForMatchingBodies()
{
    Fault fault;
    fault.path = QStringLiteral("/Pc/Config/GetList");
    // The body must contain these fields but may hold more: {"t_id": 2, "page": 1} matches,
    // {"t_id": 1} does not.
    fault.bodyHas = {{"t_id", 2}};
    fault.status = 502;
    fault.times = 1;
    m_server->addFault(fault);
    QCOMPARE(api(QStringLiteral("/Config/GetList"), {{"t_id", 1}}).httpStatus, 200);
    QCOMPARE(api(QStringLiteral("/Config/GetList"), {{"t_id", "2"}}).httpStatus, 200); // values compare as JSON
    QCOMPARE(api(QStringLiteral("/Config/GetList"), {{"t_id", 2}, {"page", 1}}).httpStatus, 502);
    // The single use went to the third request. Had either of the two misses counted, the third
    // would have been answered with 200.
    QCOMPARE(m_server->faults().size(), 0);
}

// The key and a loopback Host are both required, so each refused row gets exactly one of them
// wrong.
void TestDevServer::adminHooksNeedTheKeyAndALoopbackHost_data()
{
    QTest::addColumn<QByteArray>("key"); // "*": the server's own
    QTest::addColumn<QString>("host");   // empty: as addressed, 127.0.0.1:PORT
    QTest::addColumn<int>("httpStatus");
    QTest::newRow("key, loopback address") << QByteArray("*") << QString() << 200;
    QTest::newRow("key, localhost") << QByteArray("*") << QStringLiteral("localhost") << 200;
    QTest::newRow("no key") << QByteArray() << QString() << 403;
    QTest::newRow("another key") << QByteArray("0123456789abcdef0123456789abcdef") << QString() << 403;
    QTest::newRow("key, a rebound name") << QByteArray("*") << QStringLiteral("attacker.example") << 403;
}

void TestDevServer::adminHooksNeedTheKeyAndALoopbackHost()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, host);
    QFETCH(int, httpStatus);
    m_server->clearRequests();
    // Plants a recognisable token in the log, so the check on the body below can tell whether log
    // contents were handed out.
    api(QStringLiteral("/Config/GetList"), {}, "secret-token");
    // A client of its own, because m_client already carries the admin key and would send any
    // header set here with its later requests.
    LoopbackClient client(m_server->caFile());
    if (!key.isEmpty())
        client.setHeader("X-Admin-Key", key == "*" ? m_server->adminKey().toLatin1() : key);
    // Only the header changes; the connection still goes to the address in the URL.
    if (!host.isEmpty())
        client.setHeader("Host", QStringLiteral("%1:%2").arg(host).arg(m_server->httpPort()).toLatin1());
    const Answer log = client.get(httpUrl(QStringLiteral("/__admin/requests")));
    QCOMPARE(log.httpStatus, httpStatus);
    // True must meet 200 and false must meet 403: a refusal may not carry any of the log with it.
    QCOMPARE(log.body.contains("secret-token"), httpStatus == 200);
    const Answer fault = client.postRaw(httpUrl(QStringLiteral("/__admin/faults")), R"({"path":"/Pc/Config/GetList","status":502})");
    QCOMPARE(fault.httpStatus, httpStatus);
    // A refused post must also leave no trace. With the valid key the count is 1, which relies on
    // no fault being pending when the test starts.
    QCOMPARE(m_server->faults().size(), httpStatus == 200 ? 1 : 0);
}

void TestDevServer::statusAndGeolocation()
{
    QCOMPARE(m_client->get(httpUrl(QStringLiteral("/index/v1App"))).json.value("status").toInt(), 1);
    m_client->postRaw(httpUrl(QStringLiteral("/__admin/status")), R"({"status":0})");
    QCOMPARE(m_client->get(httpUrl(QStringLiteral("/index/v1App"))).json.value("status").toInt(), 0);
    // Puts the status back for the tests that follow, this time directly and not through the hook.
    m_server->setAppStatus(1);
    const QJsonObject geo = m_client->get(httpUrl(QStringLiteral("/json/"))).json;
    // Compares the JSON type of each field and leaves the values open.
    VERIFY_SHAPE(geo, {{"country", QJsonValue::String}, {"regionName", QJsonValue::String}, {"city", QJsonValue::String},
                       {"lat", QJsonValue::Double}, {"lon", QJsonValue::Double}, {"query", QJsonValue::String}});
    // The API itself is offered over TLS only.
    const Answer plain = m_client->post(QUrl(httpUrl(QStringLiteral("/Pc/Config/GetList"))), {});
    QCOMPARE(plain.httpStatus, 403);
}

void TestDevServer::tlsTrustsOnlyTheLocalCa()
{
    // Built without a CA file, so it has no reason to accept the server's certificate. The
    // handshake fails before any HTTP is exchanged, which is why the network error is compared and
    // not a status.
    LoopbackClient untrusting;
    const Answer refused = untrusting.post(apiUrl(QStringLiteral("/Config/GetList")), {});
    QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
    // The certificate names 127.0.0.1 and localhost (and ::1 where the machine has it).
    QCOMPARE(m_client->post(apiUrl(QStringLiteral("/Config/GetList"), QStringLiteral("localhost")), {}).code(), 200);
    QCOMPARE(m_client->post(apiUrl(QStringLiteral("/Config/GetList"), QStringLiteral("127.0.0.1")), {}).code(), 200);
}

void TestDevServer::mediaAndPictures()
{
    // Clips are prepared in the background and may have to be made first, hence the two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->isMediaReady(), 120000);
    const Title* t = findTitle([](const Title& t) { return t.typeId == Series && !t.episodes.isEmpty(); });
    const QJsonArray resolutions = api(QStringLiteral("/Resource/vurlDetail"), {{"vurl_id", t->episodes.first().vurlId}}).list();
    const QUrl rendition(resolutions.last().toObject().value("url").toString());
    const Answer playlist = m_client->get(rendition);
    QCOMPARE(playlist.httpStatus, 200);
    QVERIFY(playlist.body.startsWith("#EXTM3U"));
    // The end marker tells a player that the playlist is complete, so it will not poll for more
    // segments as it does with a live stream.
    QVERIFY(playlist.body.contains("#EXT-X-ENDLIST"));
    QByteArray segment;
    for (const QByteArray& line : playlist.body.split('\n'))
        if (segment.isEmpty() && line.endsWith(".ts"))
            segment = line;
    // Segment names may be relative to the playlist, so the first one found is resolved against
    // the playlist's own URL.
    const Answer ts = m_client->get(rendition.resolved(QUrl(QString::fromLatin1(segment))));
    QCOMPARE(ts.httpStatus, 200);
    QCOMPARE(ts.contentType, QByteArray("video/mp2t"));
    QCOMPARE(ts.body.at(0), char(0x47)); // MPEG-TS sync byte

    const Answer master = m_client->get(QUrl(api(QStringLiteral("/Resource/GetOnePlayList"),
                                                 {{"vod_id", QString::number(t->id)}, {"pageSize", 1}, {"page", 1}})
                                                 .data().value("urls").toArray().first().toObject().value("url").toString()));
    // A master playlist has one such tag for each variant stream, so two renditions are offered.
    QCOMPARE(master.body.count("#EXT-X-STREAM-INF"), 2);

    // Only the clip's own files are served.
    const QString episode = QString::number(t->episodes.first().vurlId);
    // arg() replaces only the lowest-numbered marker, here %1, so the "%2e" sequences in the last
    // path stay as written.
    for (const QString& bad : {QStringLiteral("/media/v/%1/../../cert/server.key"), QStringLiteral("/media/v/%1/720p/ready.txt"),
                               QStringLiteral("/media/v/%1/%2e%2e/%2e%2e/cert/server.key")})
        QCOMPARE(m_client->get(httpUrl(bad.arg(episode))).httpStatus, 404);
    // No clip has this id, so a well-formed name is not enough to get an answer.
    QCOMPARE(m_client->get(httpUrl(QStringLiteral("/media/v/1/master.m3u8"))).httpStatus, 404);

    const Answer poster = m_client->get(httpUrl(QStringLiteral("/pic/poster/%1.jpg").arg(t->id)));
    QCOMPARE(poster.contentType, QByteArray("image/jpeg"));
    // Decoding the body proves more than its declared type: data that is not a picture gives a
    // null image, whose size is not 300 by 450.
    QCOMPARE(QImage::fromData(poster.body).size(), QSize(300, 450));
    QCOMPARE(m_client->get(httpUrl(QStringLiteral("/pic/poster/1.jpg"))).httpStatus, 404);
}

// Test processes started together on a fresh machine share one media folder: one of them makes the
// clips while the others wait, and all of them end ready, none with a clip half made by another.
void TestDevServer::backendsSharingAMediaFolderMakeEachClipOnce()
{
    // The folder starts empty. Clips already in it would leave nothing to make, and the count of
    // one below would not be reached.
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const QList<devserver::ClipSpec> plan = devserver::makeClipPlan(1, 2);
    devserver::MediaLibrary first(shared.filePath(QStringLiteral("media")), plan);
    devserver::MediaLibrary second(shared.filePath(QStringLiteral("media")), plan);
    // The spies are attached before prepare() so that no signal can be missed.
    QSignalSpy firstMade(&first, &devserver::MediaLibrary::progress);
    QSignalSpy secondMade(&second, &devserver::MediaLibrary::progress);
    QSignalSpy firstDone(&first, &devserver::MediaLibrary::finished);
    QSignalSpy secondDone(&second, &devserver::MediaLibrary::finished);
    first.prepare();
    second.prepare();
    // The wait keeps the event loop running, so both libraries can work side by side in this one
    // process.
    QTRY_VERIFY_WITH_TIMEOUT(firstDone.count() == 1 && secondDone.count() == 1, 60000);
    QCOMPARE(firstDone.first().at(0).toBool(), true);
    QCOMPARE(secondDone.first().at(0).toBool(), true);
    QVERIFY(first.isReady() && second.isReady());
    QVERIFY(first.isClipReady(plan.first().index));
    // Exactly one of them made the clip.
    QCOMPARE(firstMade.count() + secondMade.count(), 1);
    // It does not matter which library made the clip: first must be able to hand out the file even
    // if it was the one that waited.
    QVERIFY(first.file(plan.first().index, QStringLiteral("720p/index.m3u8")).has_value());
}

} // namespace vesnor::test
