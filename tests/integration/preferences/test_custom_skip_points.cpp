/*
 * Drives the custom skip point service and its store against the local backend, and checks three
 * places after a change: the list in memory, the stored text and the request bodies. A setting
 * call changes the local list and sends the points; a synced episode detail brings points the
 * other way. The list is ordered by last change, newest first, so the order of calls in a test
 * decides the expected order. restart() rebuilds services and stores over the same storage, which
 * shows what really reached the device. Expected log lines have to be registered before the call
 * that prints them.
 */
#include "preferences_test.h"

#include "api/api_paths.h"
#include "api/api_provider.h"
#include "models/video_play_list.h"
#include "services/custom_video_config_service.h"
#include "storage/storage_service.h"
#include "stores/custom_video_config_store.h"
#include "stores/unreadable_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vesnor::test {

using devserver::Fault;
using std::chrono::seconds;

namespace {

CustomVideoConfig entry(const QString& vodId, qint64 opening, qint64 ending) {
    return {vodId, SkipTag{seconds{opening}, seconds{ending}}};
}

// Parses stored or expected text into entries, so comparisons do not depend on key order or
// spacing in the JSON.
QList<CustomVideoConfig> listOf(const QString& text) {
    return CustomVideoConfig::listFromJsonText(text.toUtf8());
}

// Matches by prefix: the text is escaped and anchored at the start, so a changing tail such as a
// parser message does not matter. One call covers one message, and Qt Test fails the test if that
// message does not come.
void expectLog(QtMsgType type, const QString& start) {
    QTest::ignoreMessage(type, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
}

QJsonObject pointsBody(const QString& vodId, qint64 startAt, qint64 endAt) {
    return {{"vod_id", vodId}, {"start_at", startAt}, {"end_at", endAt}};
}

// Looked up at each use because restart() empties the registry and puts in new objects; a pointer
// kept across it would be stale.
CustomVideoConfigService* service() {
    return CustomVideoConfigService::to();
}

CustomVideoConfigStore* store() {
    return CustomVideoConfigStore::to();
}

} // namespace

// Both rows share one set of expectations: a refusal by the server must not change what the device
// keeps.
void TestPreferences::settingPointsKeepsTheOtherSide_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("server takes the points") << false;
    QTest::newRow("server answers 500") << true;
}

void TestPreferences::settingPointsKeepsTheOtherSide() {
    QFETCH(bool, refused);
    // Skip counts 0 and 1 pick two different titles, both without points in the catalogue, so each
    // value seen later comes from this test.
    const QString a = titleWithoutPoints(nullptr, 0);
    const QString b = titleWithoutPoints(nullptr, 1);
    if (refused) {
        Fault fault;
        fault.status = 500;
        addFault(ApiPaths::resourceUserVodEditOrAddOne, fault);
        // One line for each service call below, in order: the opening of b, the opening of a, the
        // ending of b and the reset of b.
        expectLog(QtDebugMsg, "更新片頭自定义视频配置失败: 500");
        expectLog(QtDebugMsg, "更新片頭自定义视频配置失败: 500");
        expectLog(QtDebugMsg, "更新片尾自定义视频配置失败: 500");
        expectLog(QtDebugMsg, "重置自定义视频配置失败: 500");
    }

    // Fractions are cut, not rounded: 10.9 becomes 10 and 92.7 becomes 92. Since b is set before
    // a, a ends up in front.
    await(service()->updateOpeningConfig(b, 10.9));
    await(service()->updateOpeningConfig(a, 92.7)); // 1:32
    QCOMPARE(store()->configList(), (QList{entry(a, 92, 0), entry(b, 10, 0)}));
    QCOMPARE(QJsonDocument::fromJson(stored(StorageKeys::customVideoConfig).toUtf8()).array().first(),
             QJsonValue(QJsonObject{{"vod_id", a}, {"skip_tag", QJsonObject{{"opening", 92}, {"ending", 0}}}}));

    // Setting the ending keeps the opening and brings the title to the front.
    await(service()->updateEndingConfig(b, 2400.2));
    QCOMPARE(store()->configList(), (QList{entry(b, 10, 2400), entry(a, 92, 0)}));
    QCOMPARE(store()->configFor(b), entry(b, 10, 2400));

    // Equal neighbours are folded into one, since a refused call may be sent several times. This
    // works because no two successive changes here have the same body.
    const auto sent = calls(ApiPaths::resourceUserVodEditOrAddOne);
    QList<QJsonObject> bodies;
    for (const auto& request : sent)
        if (bodies.isEmpty() || bodies.last() != request.jsonBody()) // retries of a refused call
            bodies << request.jsonBody();
    // The ending request carries start_at 0 although the device holds 10 for b. Keeping the other
    // side is done in the local list, not by sending both points.
    QCOMPARE(bodies, (QList{pointsBody(b, 10, 0), pointsBody(a, 92, 0), pointsBody(b, 0, 2400)}));

    restart();
    QCOMPARE(store()->configList(), (QList{entry(b, 10, 2400), entry(a, 92, 0)}));

    // A reset sends zeros and forgets the title here whatever the server says.
    await(service()->removeConfig(b));
    // The last request is enough here, as repeats of a refused reset have the same body.
    QCOMPARE(calls(ApiPaths::resourceUserVodEditOrAddOne).last().jsonBody(), pointsBody(b, 0, 0));
    QCOMPARE(store()->configList(), (QList{entry(a, 92, 0)}));
    QCOMPARE(listOf(stored(StorageKeys::customVideoConfig)), (QList{entry(a, 92, 0)}));
    QVERIFY(!store()->configFor(b));
}

void TestPreferences::listKeepsTheHundredMostRecent() {
    // The backend's answer is not read; a plain success keeps unknown ids out of the log.
    Fault accepted;
    accepted.data = QJsonObject();
    addFault(ApiPaths::resourceUserVodEditOrAddOne, accepted);
    QList<CustomVideoConfig> full;
    // Gives ids "1" to "100" with the opening equal to the id, so "1" is at the front and "100" is
    // the next to be dropped.
    for (int i = 1; i <= CustomVideoConfigStore::kMaxEntries; ++i)
        full << entry(QString::number(i), i, 0);
    store()->setConfigList(full);
    await(store()->saveConfigList());

    await(service()->updateOpeningConfig(QStringLiteral("new"), 12));
    // The limit is written out here, while the filling loop uses the constant, so a changed
    // kMaxEntries makes this test fail.
    QCOMPARE(store()->configList().size(), 100);
    QCOMPARE(store()->configList().first(), entry("new", 12, 0));
    QCOMPARE(store()->configList().last(), entry("99", 99, 0)); // the oldest-changed one is gone
    QVERIFY(!store()->configFor(QStringLiteral("100")));

    // Changing a stored title moves it without dropping anything.
    await(service()->updateEndingConfig(QStringLiteral("50"), 600));
    // "50" goes from the middle to the front with its opening of 50 kept, and the size stays at
    // 100, so the limit must not drop an entry when the title is already listed.
    QCOMPARE(store()->configList().size(), 100);
    QCOMPARE(store()->configList().mid(0, 2), (QList{entry("50", 50, 600), entry("new", 12, 0)}));
    QCOMPARE(store()->configList().last(), entry("99", 99, 0));

    const QList<CustomVideoConfig> kept = store()->configList();
    restart();
    QCOMPARE(store()->configList(), kept);
}

void TestPreferences::mergesTheViewersPointsFromADetail_data() {
    QTest::addColumn<QString>("vodId");
    QTest::addColumn<int>("timeSource"); // 0: absent
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("endAt");
    QTest::addColumn<QString>("expected");
    const QString before = R"([{"vod_id":"7","skip_tag":{"opening":5,"ending":6}},)"
                           R"({"vod_id":"123","skip_tag":{"opening":90,"ending":2400}}])";
    // A zero from the server counts as a value: the ending goes from 2400 to 0, unlike a local
    // change of one side. The title also moves ahead of "7".
    QTest::newRow("time source 2 replaces both points")
        << "123" << 2 << 80 << 0
        << R"([{"vod_id":"123","skip_tag":{"opening":80,"ending":0}},{"vod_id":"7","skip_tag":{"opening":5,"ending":6}}])";
    QTest::newRow("time source 2 for a new title") << "8" << 2 << 40 << 50
                                                   << R"([{"vod_id":"8","skip_tag":{"opening":40,"ending":50}},)"
                                                      R"({"vod_id":"7","skip_tag":{"opening":5,"ending":6}},)"
                                                      R"({"vod_id":"123","skip_tag":{"opening":90,"ending":2400}}])";
    // The two rows that are not merged expect the starting list in its old order, so a skipped
    // merge must not move the title either.
    QTest::newRow("the episode's own points") << "123" << 1 << 80 << 0 << before;
    QTest::newRow("no time source") << "123" << 0 << 80 << 0 << before;
}

void TestPreferences::mergesTheViewersPointsFromADetail() {
    QFETCH(QString, vodId);
    QFETCH(int, timeSource);
    QFETCH(int, startAt);
    QFETCH(int, endAt);
    QFETCH(QString, expected);
    store()->setConfigList({entry("7", 5, 6), entry("123", 90, 2400)});
    await(store()->saveConfigList());
    VideoPlayUrlDetail detail;
    // Zero leaves the field as constructed, which stands for a detail without a time source.
    if (timeSource)
        detail.timeSource = timeSource;
    detail.startAt = seconds{startAt};
    detail.endAt = seconds{endAt};

    await(service()->syncFromRemoteDetail(vodId, detail));
    QCOMPARE(store()->configList(), listOf(expected));
    QCOMPARE(listOf(stored(StorageKeys::customVideoConfig)), listOf(expected));
}

void TestPreferences::serverKeepsThePointsPerAccount() {
    qint64 vurlId = 0;
    const QString title = titleWithoutPoints(&vurlId);
    // Asks the server anew with the token in use at that moment, so the same lambda shows another
    // account's view after the sign-in further down.
    const auto detail = [&] {
        const ApiResult result = await(ApiProvider::to()->post(
            ApiPaths::resourceVurlDetailShowOne, {{"vod_id", title}, {"vurl_id", vurlId}}));
        // The QtTest checks leave with a plain return, which does not compile in a lambda that
        // returns a detail, so a refusal ends the run.
        if (result.code != 200)
            qFatal("the episode's detail was refused: %d", result.code);
        return VideoPlayUrlDetail::fromJson(result.dataJson());
    };
    QCOMPARE(detail().timeSource, 0);

    // The two requests carry (92, 0) and (0, 2400), yet the detail must hold both points
    // afterwards: a zero on one side does not erase that side on the server.
    await(service()->updateOpeningConfig(title, 92));
    await(service()->updateEndingConfig(title, 2400));
    const VideoPlayUrlDetail kept = detail();
    QCOMPARE(kept.timeSource, 2);
    QCOMPARE(kept.startAt, seconds{92});
    QCOMPARE(kept.endAt, seconds{2400});

    // On another installation of the same account the points arrive with the detail.
    await(store()->clearConfig());
    await(service()->syncFromRemoteDetail(title, kept));
    QCOMPARE(store()->configList(), (QList{entry(title, 92, 2400)}));

    // Another account does not see them; a reset removes them for this one.
    const QString mine = StorageStone::token();
    // The device id has to change before the sign-in, because the sign-in is made for that device.
    // The first token is saved above so that this account can be taken up again.
    m_backend.system()->device.deviceId += QStringLiteral("-other");
    signInFreshDevice();
    QCOMPARE(detail().timeSource, 0);
    QVERIFY(await(StorageStone::setToken(mine)));
    await(service()->removeConfig(title));
    QCOMPARE(detail().timeSource, 0);
    QVERIFY(store()->configList().isEmpty());
}

void TestPreferences::corruptStoredListIsKeptAside_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << R"([{"vod_id":"1")";
    QTest::newRow("not a list") << R"({"vod_id":"1"})";
    // One bad entry makes the whole list unreadable; the readable ones are not picked out.
    QTest::newRow("an entry without its title") << R"([{"skip_tag":{"opening":1,"ending":2}}])";
    QTest::newRow("a point that is not whole") << R"([{"vod_id":"1","skip_tag":{"opening":1.5,"ending":0}}])";
}

void TestPreferences::corruptStoredListIsKeptAside() {
    QFETCH(QString, text);
    const QString aside = StorageKeys::customVideoConfig + QStringLiteral(".unreadable");
    writeStored(StorageKeys::customVideoConfig, text);
    // Registered before restart(), since the store reads its text while it is being set up again.
    expectLog(QtDebugMsg, "加载自定义视频配置失败: ");
    expectLog(QtWarningMsg, "The unreadable stored value of custom_video_config was kept under " + aside);
    restart();
    QVERIFY(store()->configList().isEmpty());
    QCOMPARE(stored(aside), text);

    // The viewer goes on setting points; the unreadable text is still there after the next start.
    const QString title = titleWithoutPoints();
    // This writes a new list under the main key, which would destroy the old text had it not been
    // copied to the other key.
    await(service()->updateOpeningConfig(title, 30));
    restart();
    QCOMPARE(store()->configList(), (QList{entry(title, 30, 0)}));
    QCOMPARE(stored(aside), text);

    // A second unreadable text does not replace the first.
    expectLog(QtWarningMsg, "The unreadable stored value of custom_video_config was kept under " + aside + ".");
    const QString second = keepUnreadable(StorageKeys::customVideoConfig, QStringLiteral("[oops"));
    // With the plain key taken by a different text, the new one goes to a key with a further
    // suffix after a dot.
    QVERIFY2(second.startsWith(aside + "."), qPrintable(second));
    QCOMPARE(stored(second), QStringLiteral("[oops"));
    QCOMPARE(stored(aside), text);
    QCOMPARE(keepUnreadable(StorageKeys::customVideoConfig, text), aside); // already kept: nothing new
}

} // namespace vesnor::test
