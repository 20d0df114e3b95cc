/*
 * Checks how watch history, its stored times and custom skip points are read from JSON and written
 * back. Tests build a record or parse one, then compare single fields, the exact stored text, or
 * the record read back from its own output. A slot ending in _data supplies the rows for the test
 * of the same name, which QTest runs once per row. The class keeps no state between tests, so
 * their order does not matter.
 */
#include "core/errors.h"
#include "models/custom_video_config.h"
#include "models/history.h"
#include "models/skip_tag.h"
#include "models/video_history.h"

#include "models_fixture.h"

#include <QTest>

#include <memory>

using namespace vesnor;
using namespace std::chrono_literals;
using test::object;

namespace {

VodInfo someTitle() {
    return VodInfo::fromJson(object(R"({"vod_id": "123", "vod_name": "长路", "t_id": "2",
        "videoTag": ["剧情"], "vod_duration": 45, "pre_video": "m/pre", "default_play_name": "第1集",
        "vod_use_content": "换行\u000a和「引号」", "uploader": {"username": "up", "vip": 2}})"));
}

// The texts passed here carry no zone, so they are read as local time, which is also how stored
// times come back. A text that does not parse gives an invalid QDateTime and no error.
QDateTime localTime(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

} // namespace

class TestWatchHistoryRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void positionText_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<QString>>("expected");
        // Below 3600 seconds the text has minutes and seconds only; the hour part appears from
        // 3600 on.
        QTest::newRow("zero") << R"({"nowtime": "0"})" << std::optional<QString>("00:00");
        QTest::newRow("59") << R"({"nowtime": "59"})" << std::optional<QString>("00:59");
        QTest::newRow("61") << R"({"nowtime": "61"})" << std::optional<QString>("01:01");
        QTest::newRow("last before an hour") << R"({"nowtime": "3599"})" << std::optional<QString>("59:59");
        QTest::newRow("one hour") << R"({"nowtime": "3600"})" << std::optional<QString>("01:00:00");
        // 45296 is 12 * 3600 + 34 * 60 + 56.
        QTest::newRow("hours and more") << R"({"nowtime": "45296"})" << std::optional<QString>("12:34:56");
        // 360000 / 3600 is 100: hours are neither cut to two digits nor turned into days.
        QTest::newRow("over 99 hours") << R"({"nowtime": "360000"})" << std::optional<QString>("100:00:00");
        // A position that is not a whole, non-negative number gives no text at all, and reading
        // the record does not throw.
        QTest::newRow("not a number") << R"({"nowtime": "abc"})" << std::optional<QString>();
        QTest::newRow("fraction") << R"({"nowtime": "12.5"})" << std::optional<QString>();
        QTest::newRow("negative") << R"({"nowtime": "-5"})" << std::optional<QString>();
        QTest::newRow("empty") << R"({"nowtime": ""})" << std::optional<QString>();
        QTest::newRow("absent") << "{}" << std::optional<QString>();
    }
    void positionText() {
        QFETCH(QString, json);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(History::fromJson(object(json)).nowTimeStr(), expected);
    }

    void serverRecord() {
        const History history = History::fromJson(object(R"({
            "id": "77", "vod_id": "123", "vod_name": "长路", "vod_pic": "https:\/\/img.example/p.jpg", "vod_type": 2,
            "play_title": "高分", "play_url": "m/12.m3u8", "play_degree": "50", "nowtime": "754",
            "episode": "第2集", "totaltime": "2700", "t_id": "2", "vurl_id": 12,
            "vod": {"d_id": 123, "d_name": "长路", "vod_pic": "https:\/\/img.example/p.jpg", "vod_score": "8.6",
                    "vod_continu": 10, "new_continue": "更新至10集"}})"));
        QCOMPARE(history.vurlId, qint64(12));
        QCOMPARE(history.episode, QStringLiteral("第2集"));
        // 754 is 12 * 60 + 34.
        QCOMPARE(history.nowTimeStr(), QStringLiteral("12:34"));
        // Must come before the arrows below: QVERIFY leaves the test on failure, so an empty
        // summary is never dereferenced.
        QVERIFY(history.vodSummary);
        QCOMPARE(history.vodSummary->vodId, qint64(123));
        QCOMPARE(history.vodSummary->vodContinu, qint64(10));
        // Reading back alone would miss a key renamed in both directions, so the exact text is
        // checked next.
        QCOMPARE(History::fromJson(history.toJson()), history);
        // Fixes key order and value types: t_id is written as text, vurl_id as a number. The
        // slashes arrived escaped and are written plain.
        QVERIFY(history.toJsonText().endsWith(
            "\"t_id\":\"2\",\"vurl_id\":12,\"vod\":{\"d_id\":123,\"d_name\":\"长路\","
            "\"vod_pic\":\"https://img.example/p.jpg\","
            R"("vod_score":"8.6","vod_continu":10,"new_continue":"更新至10集"}})"));
        QVERIFY(history.toString().contains(QStringLiteral(
            "vodSummary: HistoryVodSummary(vodId: 123, vodName: 长路, vodPic: https://img.example/p.jpg, vodScore: 8.6, ")));
    }

    // A stored record whose picture is no web address reads back without it; the rest stays.
    void storedPictureOnlyAsWebAddress_data() {
        QTest::addColumn<QString>("pic");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("http") << "http://127.0.0.1:8080/poster/7.png"
                              << std::optional<QString>("http://127.0.0.1:8080/poster/7.png");
        // This text, like the two below it, has no http scheme. The rows expect an absent picture
        // rather than an error or an empty text.
        QTest::newRow("file") << "file:///home/me/.ssh/id.png" << std::optional<QString>();
        QTest::newRow("qrc") << "qrc:/assets/images/icon.png" << std::optional<QString>();
        QTest::newRow("relative") << "posters/7.png" << std::optional<QString>();
    }
    void storedPictureOnlyAsWebAddress() {
        QFETCH(QString, pic);
        QFETCH(std::optional<QString>, expected);
        // The same picture stands in the record and in its nested vod, since each level has its
        // own field and both must drop it.
        QJsonObject stored{{"id", "77"}, {"vod_id", "123"}, {"vod_name", "长路"}, {"vod_pic", pic}, {"vurl_id", 12},
                           {"episode", "第2集"}, {"nowtime", "754"},
                           {"vod", QJsonObject{{"d_id", 123}, {"d_name", "长路"}, {"vod_pic", pic}}}};
        const History history = History::fromJson(stored);
        QCOMPARE(history.vodPic, expected);
        QVERIFY(history.vodSummary);
        QCOMPARE(history.vodSummary->vodPic, expected);
        QCOMPARE(history.vodName, std::optional<QString>("长路"));
        QCOMPARE(history.episode, QStringLiteral("第2集"));
        // Holds for the rows without a picture too: once dropped, its absence survives writing and
        // reading.
        QCOMPARE(History::fromJson(history.toJson()), history);
    }

    void customPointsStoredForm() {
        // Points are durations in memory and plain second counts in the stored text, so 2400s is
        // written as 2400. An opening of 0s is written out as 0, not left out.
        const QList<CustomVideoConfig> list{{"123", {90s, 2400s}}, {"124", {0s, 1800s}}};
        const QByteArray text = CustomVideoConfig::listToJsonText(list);
        QCOMPARE(text, QByteArray(R"([{"vod_id":"123","skip_tag":{"opening":90,"ending":2400}},)"
                                  R"({"vod_id":"124","skip_tag":{"opening":0,"ending":1800}}])"));
        QCOMPARE(CustomVideoConfig::listFromJsonText(text), list);
        // An empty list is a valid stored value, unlike the empty text among the damaged rows.
        QCOMPARE(CustomVideoConfig::listFromJsonText("[]"), QList<CustomVideoConfig>());
        // A tag without either point reads as the default tag.
        QCOMPARE(CustomVideoConfig::fromJson(object(R"({"vod_id": "5", "skip_tag": {}})")).skipTag,
                 SkipTag());

        const SkipTag tag{90s, 2400s};
        // Zero is a given value here and must replace the 90s; only a point left out of the braces
        // keeps its old value.
        QCOMPARE(tag.copyWith({.opening = 0s}), (SkipTag{0s, 2400s}));
        QCOMPARE(tag.copyWith({.ending = 100s}), (SkipTag{90s, 100s}));
        QCOMPARE(tag.copyWith({}), tag);
        // A default tag that is given replaces the old one, while the empty braces on the next
        // line change nothing.
        QCOMPARE(list[0].copyWith({.skipTag = SkipTag{}}), (CustomVideoConfig{"123", {}}));
        QCOMPARE(list[0].copyWith({}), list[0]);
        QCOMPARE(tag.toString(), QStringLiteral("SkipTag(opening: 90s, ending: 2400s)"));
        QCOMPARE(
            list[0].toString(),
            QStringLiteral("CustomVideoConfig(vodId: 123, skipTag: SkipTag(opening: 90s, ending: 2400s))"));
    }

    // A damaged stored list gives an error as a whole, never a part of the list.
    void damagedStoredList_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not JSON") << QByteArray("[{\"vod_id\": \"1\"");
        QTest::newRow("an object") << QByteArray(R"({"vod_id": "1", "skip_tag": {}})");
        // The first element is well-formed in this row and the next, so a reader that returned
        // what it had so far would be caught.
        QTest::newRow("an element that is not an object")
            << QByteArray(R"([{"vod_id": "1", "skip_tag": {}}, 3])");
        // One text serves both list readers: the second element has no skip_tag and its vurlId is
        // not a number, and each reader must refuse it.
        QTest::newRow("one bad element")
            << QByteArray(R"([{"vod_id": "1", "skip_tag": {}}, {"vod_id": "2", "vurlId": "x"}])");
        QTest::newRow("empty text") << QByteArray();
    }
    void damagedStoredList() {
        QFETCH(QByteArray, text);
        // Passes only when the exception is a DecodeError; another type fails the test just as no
        // exception does.
        QVERIFY_THROWS_EXCEPTION(DecodeError, CustomVideoConfig::listFromJsonText(text));
        QVERIFY_THROWS_EXCEPTION(DecodeError, VideoHistory::listFromJsonText(text));
    }

    void localHistoryStoredForm() {
        VideoHistory first;
        first.vodInfo = someTitle();
        first.vurlId = 12;
        first.vurlName = QStringLiteral("第2集");
        first.lastWatchTime = localTime("2025-01-31T20:15:07.123");
        first.playPosition = 754;
        first.saveTime = localTime("2025-01-30T08:00:00.000");
        // Only the name is set, so this record shows how absent fields are stored, including an
        // absent title.
        VideoHistory second;
        second.vurlName = QStringLiteral("预览");

        const QByteArray text = VideoHistory::listToJsonText({first, second});
        // Reading back proves nothing is lost; the checks below pin the text itself, which data
        // already stored depends on.
        QCOMPARE(VideoHistory::listFromJsonText(text), (QList<VideoHistory>{first, second}));
        // vod_title was never given, yet it is written as null: absent fields keep their place in
        // the text.
        QVERIFY(text.startsWith(R"([{"vodInfo":{"vod_title":null,"vod_id":"123",)"));
        // Times are stored with a space in place of the T and with six fraction digits, so 123
        // milliseconds become .123000.
        QVERIFY(text.contains(
            R"("uploader":{"username":"up","pic":null,"vip":2}},"vurlId":12,"vurlName":"第2集",)"
            R"("lastWatchTime":"2025-01-31 20:15:07.123000","playPosition":754,)"
            R"("saveTime":"2025-01-30 08:00:00.000000"},)"));
        QVERIFY(text.endsWith(R"({"vodInfo":null,"vurlId":null,"vurlName":"预览","lastWatchTime":null,)"
                              R"("playPosition":null,"saveTime":null}])"));
        QCOMPARE(VideoHistory::fromJson(first.toJson()), first);
    }

    void storedTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // QDateTime holds milliseconds, so the last three digits of .123456 are dropped.
        QTest::newRow("microseconds") << "2025-01-31 20:15:07.123456" << localTime("2025-01-31T20:15:07.123");
        QTest::newRow("milliseconds") << "2025-01-31 20:15:07.120" << localTime("2025-01-31T20:15:07.120");
        QTest::newRow("no fraction") << "2025-01-31 20:15:07" << localTime("2025-01-31T20:15:07.000");
        // The fraction is a decimal part and not a count of milliseconds: .5 is 500 ms.
        QTest::newRow("ISO with T") << "2025-01-31T20:15:07.5" << localTime("2025-01-31T20:15:07.500");
        // The expected time is converted to the zone of the machine running the test, so the row
        // does not depend on that zone.
        QTest::newRow("UTC") << "2025-01-31T20:15:07Z"
                             << QDateTime(QDate(2025, 1, 31), QTime(20, 15, 7), Qt::UTC).toLocalTime();
        // 20:15:07 at eight hours ahead of UTC is 12:15:07 UTC.
        QTest::newRow("offset") << "2025-01-31 20:15:07+08:00"
                                << QDateTime(QDate(2025, 1, 31), QTime(12, 15, 7), Qt::UTC).toLocalTime();
    }
    void storedTimes() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto read =
            VideoHistory::fromJson(object(QStringLiteral("{\"lastWatchTime\": \"%1\"}").arg(text)));
        QCOMPARE(read.lastWatchTime, expected);
        // QDateTime compares points in time, so a value still held in UTC would pass the line
        // above; the time spec has to be checked by itself.
        QCOMPARE(read.lastWatchTime->timeSpec(), Qt::LocalTime);
        QCOMPARE(VideoHistory::timeText(expected), expected.toString("yyyy-MM-dd HH:mm:ss.zzz") + "000");
    }

    // The stored time text is what the date formatter writes, at the edges of its fast path too.
    void storedTimeTextIsTheFormattersText_data() {
        QTest::addColumn<QDateTime>("time");
        // Builds the value in local time, so the rows using it need no conversion before they are
        // written.
        const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
        };
        QTest::newRow("ordinary") << at(2025, 1, 31, 20, 15, 7, 123);
        QTest::newRow("midnight, first day") << at(2026, 1, 1, 0, 0, 0, 0);
        // The last moment with a four-digit year; the five-digit row starts right after this
        // range. The rows for years 1 and 999 need leading zeros to reach four digits.
        QTest::newRow("last millisecond of a year") << at(9999, 12, 31, 23, 59, 59, 999);
        QTest::newRow("year 1") << at(1, 2, 3, 4, 5, 6, 7);
        QTest::newRow("three-digit year") << at(999, 10, 11, 12, 13, 14, 15);
        QTest::newRow("five-digit year") << at(10000, 1, 1, 1, 1, 1, 1);
        QTest::newRow("before the common era") << at(-44, 3, 15, 12, 0, 0, 0);
        // Half a second before midnight UTC: the local date can already be the next day, so
        // conversion must come before the date is split into parts.
        QTest::newRow("held in UTC") << QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59, 500), Qt::UTC);
        // The offset is -34200 seconds, or -9:30, so 08:00 here is 17:30 UTC.
        QTest::newRow("held with an offset")
            << QDateTime(QDate(2025, 6, 30), QTime(8, 0), Qt::OffsetFromUTC, -9 * 3600 - 1800);
        // The formatter gives an empty text for an invalid time, so the expected result is just
        // 000.
        QTest::newRow("invalid") << QDateTime();
    }
    void storedTimeTextIsTheFormattersText() {
        QFETCH(QDateTime, time);
        QCOMPARE(VideoHistory::timeText(time),
                 time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("000"));
    }

    void copyForAnotherSave() {
        VideoHistory old;
        old.vodInfo = someTitle();
        old.vurlId = 12;
        old.vurlName = QStringLiteral("第2集");
        old.lastWatchTime = localTime("2025-01-31T20:00:00.000");
        old.playPosition = 100;
        old.saveTime = localTime("2025-01-30T08:00:00.000");
        const QDateTime now = localTime("2025-01-31T21:00:00.000");

        // The time passed first becomes lastWatchTime; of the optional fields only playPosition is
        // named, so 160 replaces 100 and the title and episode stay.
        const VideoHistory moved = old.copyWith(now, {.playPosition = 160});
        QCOMPARE(moved.lastWatchTime, now);
        QCOMPARE(moved.playPosition, qint64(160));
        QCOMPARE(moved.vodInfo, old.vodInfo);
        QCOMPARE(moved.vurlId, old.vurlId);
        QCOMPARE(moved.vurlName, old.vurlName);
        QCOMPARE(moved.saveTime, std::nullopt); // not carried over

        // Differs from the old title in its name alone, so the comparison below fails if the old
        // one is kept.
        VodInfo newer = someTitle();
        newer.vodName = QStringLiteral("长路（修复版）");
        const VideoHistory replaced =
            old.copyWith(now, {.vodInfo = newer, .vurlId = 13, .vurlName = QStringLiteral("第3集")});
        QCOMPARE(replaced.vodInfo, newer);
        QCOMPARE(replaced.vurlId, qint64(13));
        QCOMPARE(replaced.vurlName, QStringLiteral("第3集"));
        QCOMPARE(replaced.playPosition, qint64(100)); // kept when not given
        QCOMPARE(replaced.saveTime, std::nullopt);
    }
};

// The returned pointer is the only owner of the new test object.
std::unique_ptr<QObject> makeWatchHistoryRecordTests() {
    return std::make_unique<TestWatchHistoryRecords>();
}

#include "test_watch_history_records.moc"
