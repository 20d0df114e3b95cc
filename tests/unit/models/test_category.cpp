/*
 * Exercises the decoding of a channel page from JSON, its writing back, its equality and its text
 * forms. Most tests turn a small JSON text into an object with the fixture's object(), pass it to
 * a fromJson and check the fields, then often check what toJson writes for the same value. Numbers
 * and texts are largely interchangeable on input, but containers, flags and the page's time window
 * are strict and fail the whole decode. Each test builds its own values, so the tests share no
 * mutable state and need no order.
 */
#include "models/category.h"

#include "core/errors.h"
#include "models/json_rules.h"

#include "models_fixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace vesnor;
using test::object;

namespace {

// A channel page as the backend sends it: numbers and texts mixed, nulls, a misspelt key.
// The slashes of addresses in fixtures are written escaped ("https:\/\/"): moc takes a "//" inside a
// multi-line raw string for a comment and then finds no test class in the file.
const char* const channelPage = R"({
  "banner": [
    {"pid": 1, "title": "热播", "content": null, "slide_pic": "https:\/\/img.example/b1.jpg",
     "vod_id": "101", "type": 1, "web_url": ""},
    {"pid": "1", "title": "活动", "slide_pic": "https:\/\/img.example/b2.jpg", "type": "13",
     "web_url": "example.org/event"}
  ],
  "list": [
    {"pid": 1, "tag": "", "type": "热门电影", "type_pic": null, "parent_id": 0, "p_type": "1",
     "show_pid": "3", "show_id": 12,
     "list": [
       {"vod_id": 101, "vod_name": "长路", "vod_pic": "https:\/\/img.example/p101.jpg", "vod_scroe": "8.6",
        "vod_year": 2023, "id": "5", "vod_continu": "", "d_type": "2", "is_end": true,
        "tags": ["剧情", null, 2023], "update_time": "1700000000"},
       {"vod_id": "102", "vod_name": "", "c_name": "夜航", "c_pic": "https:\/\/img.example/c102.jpg",
        "vod_continu": "更新至10集", "is_end": null, "update_time": 0}
     ]},
    {"type": "综艺", "list": null}
  ],
  "time": {"start": "1700000000000", "end": "1700086400000.7"}
})";

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data only supplies rows
// to the slot of the same name without that ending. The two names must change together, or the
// test loses its rows. Q_OBJECT in a .cpp file also needs the .moc include at the end of the file.
class TestCategory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Decodes the mixed fixture in one go, so that the lenient conversions are checked together,
    // at the depth where they occur: banner, section, card and time window.
    void channelPageReadsAndRoundTrips() {
        const Category page = Category::fromJson(object(QString::fromUtf8(channelPage)));

        QCOMPARE(page.banner.size(), 2);
        // A banner's vod_id is an integer, so the text "101" is converted. A card's vod_id is kept
        // as text instead, as the second card shows.
        QCOMPARE(page.banner[0].vodId, qint64(101));
        // The fixture holds an empty text here, which reads as absent and not as an empty address.
        QCOMPARE(page.banner[0].webUrl, std::nullopt);
        QCOMPARE(page.banner[1].pid, qint64(1));
        QCOMPARE(page.banner[1].type, qint64(13));
        QCOMPARE(page.list.size(), 2);
        // Section ids go the other way from banner ids: the JSON number 12 becomes the text "12".
        QCOMPARE(page.list[0].showId, QStringLiteral("12"));
        QCOMPARE(page.list[0].parentId, QStringLiteral("0"));
        // The second section has "list": null, which gives an empty list and no error.
        QVERIFY(page.list[1].list.isEmpty());
        const CategoryVideo& first = page.list[0].list[0];
        QCOMPARE(first.vodYear, QStringLiteral("2023"));
        QCOMPARE(first.dType, qint64(2));
        QCOMPARE(first.isEnd, true);
        // This card's vod_continu is empty, so the brief falls through to the score.
        QCOMPARE(first.brief(), QStringLiteral("8.6"));
        const CategoryVideo& second = page.list[0].list[1];
        QCOMPARE(second.vodId, QStringLiteral("102"));
        QCOMPARE(second.vodName, std::nullopt); // the card falls back to cName
        QCOMPARE(second.cName, QStringLiteral("夜航"));
        QCOMPARE(second.isEnd, std::nullopt);
        // An update_time of 0 means that no time is known; it must not turn into a date in 1970.
        QCOMPARE(second.updatedAt, std::nullopt);
        QVERIFY(page.time);
        QCOMPARE(page.time->start->toMSecsSinceEpoch(), qint64(1700000000000));
        // The fixture's end is "1700086400000.7"; the fraction of a millisecond is dropped.
        QCOMPARE(page.time->end->toMSecsSinceEpoch(), qint64(1700086400000));

        // Written back and read again, the page is the same value; one changed card makes it differ.
        QCOMPARE(Category::fromJson(page.toJson()), page);
        // The change sits two lists deep, so this proves that equality reaches down to the cards.
        // Without it, a comparison that always answered true would pass the round trip above.
        Category changed = page;
        changed.list[0].list[1].vodContinu = QStringLiteral("更新至11集");
        QVERIFY(!(changed == page));
    }

    // Missing keys are no error. The time is still written, as null: value() gives Undefined for a
    // key that is not there, and that would not equal Null.
    void emptyAnswerGivesEmptyPage() {
        const Category page = Category::fromJson(QJsonObject());
        QVERIFY(page.banner.isEmpty());
        QVERIFY(page.list.isEmpty());
        QCOMPARE(page.time, std::nullopt);
        QCOMPARE(page.toJson().value(QStringLiteral("time")), QJsonValue(QJsonValue::Null));
    }

    // Each row spoils one value in otherwise readable JSON. The decode has to throw and not skip
    // the bad card or return half a page.
    void oneBadValueFailsTheWholePage_data() {
        QTest::addColumn<QString>("json");
        // The first card is good and only the second is bad, so an error inside a nested list must
        // travel up to the page.
        QTest::newRow("is_end as text deep in a card")
            << R"({"list": [{"list": [{"vod_id": 1}, {"vod_id": 2, "is_end": "1"}]}]})";
        QTest::newRow("card that is not an object") << R"({"list": [{"list": [{"vod_id": 1}, "x"]}]})";
        QTest::newRow("sections as an object") << R"({"list": {"a": {}}})";
        // Only null or a missing key may stand for an empty list; an empty text is a wrong type.
        QTest::newRow("banner list as text") << R"({"banner": ""})";
        QTest::newRow("tags as text") << R"({"list": [{"list": [{"tags": "剧情"}]}]})";
        QTest::newRow("time as text") << R"({"time": "1700000000000"})";
        // The window's ends are accepted only as text, so a number is refused even though the same
        // digits in quotes are read.
        QTest::newRow("time start as number") << R"({"time": {"start": 1700000000000}})";
        QTest::newRow("time end not a number") << R"({"time": {"end": "soon"}})";
        QTest::newRow("time end empty") << R"({"time": {"end": ""}})";
        // 9000000000000000000 still fits a qint64, whose limit is about 9.22e18, so parsing the
        // integer is not enough to catch it.
        QTest::newRow("time beyond representable") << R"({"time": {"start": "9000000000000000000"}})";
        // 1e400 is beyond the range of a double, which ends near 1.8e308.
        QTest::newRow("time infinite") << R"({"time": {"start": "1e400"}})";
    }
    void oneBadValueFailsTheWholePage() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(DecodeError, Category::fromJson(object(json)));
    }

    // The start column holds raw JSON, quotes included, because the test pastes it into the object
    // unchanged.
    void windowEnds_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("whole milliseconds") << "\"1700000000123\"" << qint64(1700000000123);
        QTest::newRow("fraction truncated") << "\"1700000000123.9\"" << qint64(1700000000123);
        // Truncation goes towards zero: -1.5 gives -1, where rounding down would give -2.
        QTest::newRow("before the epoch, fraction truncated") << "\"-1.5\"" << qint64(-1);
        QTest::newRow("exponent") << "\"1.7e12\"" << qint64(1700000000000);
    }
    void windowEnds() {
        QFETCH(QString, start);
        QFETCH(qint64, expectedMs);
        const CategoryTime time =
            CategoryTime::fromJson(object(QStringLiteral("{\"start\": %1}").arg(start)));
        QVERIFY(time.start);
        QCOMPARE(time.start->toMSecsSinceEpoch(), expectedMs);
        QVERIFY(rules::isLocal(*time.start));
        QCOMPARE(time.end, std::nullopt);
        const QJsonObject written = time.toJson();
        // The window is written as text in whole milliseconds, so "1700000000123.9" comes back as
        // "1700000000123".
        QCOMPARE(written.value(QStringLiteral("start")), QJsonValue(QString::number(expectedMs)));
        QCOMPARE(written.value(QStringLiteral("end")), QJsonValue(QJsonValue::Null));
    }

    // Separates two outcomes that are easy to mix up: null leaves the type absent, while a value
    // that is no whole number gives 0. Thus 3.5 becomes 0, not 3.
    void bannerType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("number") << "1" << std::optional<qint64>(1);
        QTest::newRow("text") << "\"1\"" << std::optional<qint64>(1);
        QTest::newRow("unparsable text is 0, not absent") << "\"web\"" << std::optional<qint64>(0);
        QTest::newRow("fraction is 0") << "3.5" << std::optional<qint64>(0);
        QTest::newRow("null is absent") << "null" << std::optional<qint64>();
    }
    void bannerType() {
        QFETCH(QString, type);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(CategoryBanner::fromJson(object(QStringLiteral("{\"type\": %1}").arg(type))).type, expected);
    }

    // Here a bad value only leaves the time absent, unlike the page's time window, where it
    // throws. Zero counts as absent too, but negative seconds are real times before 1970.
    void updatedAt_data() {
        QTest::addColumn<QString>("value"); // "" leaves the key out
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::newRow("seconds") << "1700000000" << std::optional<qint64>(1700000000);
        QTest::newRow("seconds as text") << "\"1700000000\"" << std::optional<qint64>(1700000000);
        QTest::newRow("before the epoch") << "-86400" << std::optional<qint64>(-86400);
        QTest::newRow("zero") << "0" << std::optional<qint64>();
        QTest::newRow("zero as text") << "\"0\"" << std::optional<qint64>();
        QTest::newRow("unparsable") << "\"yesterday\"" << std::optional<qint64>();
        QTest::newRow("fraction") << "1700000000.5" << std::optional<qint64>();
        QTest::newRow("missing") << "" << std::optional<qint64>();
        QTest::newRow("null") << "null" << std::optional<qint64>();
        // The number fits a qint64 as seconds, but not once multiplied by 1000 for milliseconds.
        QTest::newRow("unrepresentable") << "9000000000000000000" << std::optional<qint64>();
    }
    void updatedAt() {
        QFETCH(QString, value);
        QFETCH(std::optional<qint64>, seconds);
        // The missing key needs its own object, since pasting an empty value would leave
        // "update_time" without a value, which is not valid JSON.
        const auto card = CategoryVideo::fromJson(object(
            value.isEmpty() ? QStringLiteral("{}") : QStringLiteral("{\"update_time\": %1}").arg(value)));
        const QJsonValue written = card.toJson().value(QStringLiteral("update_time"));
        // The absent case ends here, because the checks below dereference the optional.
        if (!seconds) {
            QCOMPARE(card.updatedAt, std::nullopt);
            QCOMPARE(written, QJsonValue(QJsonValue::Null));
            return;
        }
        QCOMPARE(card.updatedAt, QDateTime::fromSecsSinceEpoch(*seconds));
        QVERIFY(rules::isLocal(*card.updatedAt));
        // The time is written as a number of seconds, also when it was read from text.
        QCOMPARE(written, QJsonValue(*seconds));
    }

    // The rows fix the order of choice: progress if it is not empty, then the score, then an empty
    // text. A score sent as the number 8.1 shows as "8.1".
    void brief_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("progress wins") << R"({"vod_continu": "第5集", "vod_scroe": "8.1"})"
                                       << "第5集";
        QTest::newRow("empty progress falls to score") << R"({"vod_continu": "", "vod_scroe": 8.1})"
                                                       << "8.1";
        QTest::newRow("no progress") << R"({"vod_scroe": "7"})"
                                     << "7";
        QTest::newRow("neither") << R"({"vod_continu": null})"
                                 << "";
    }
    void brief() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(CategoryVideo::fromJson(object(json)).brief(), expected);
    }

    // Absent tags are written as null and an empty list as [], so the two stay distinct in JSON
    // although both join to an empty text.
    void tags_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QJsonValue>("written");
        QTest::addColumn<QString>("joined");
        QTest::newRow("absent") << "{}" << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("empty list") << R"({"tags": []})" << QJsonValue(QJsonArray()) << "";
        // Other scalars become text, so 2023 turns into "2023" and true into "true". Joining
        // leaves out the null but keeps the empty text, hence the two commas in a row.
        QTest::newRow("mixed, null kept as null")
            << R"({"tags": ["剧情", null, 2023, "", true]})"
            << QJsonValue(QJsonArray{QStringLiteral("剧情"), QJsonValue(), QStringLiteral("2023"), QString(),
                                     QStringLiteral("true")})
            << "剧情,2023,,true";
    }
    void tags() {
        QFETCH(QString, json);
        QFETCH(QJsonValue, written);
        QFETCH(QString, joined);
        const CategoryVideo card = CategoryVideo::fromJson(object(json));
        QCOMPARE(card.tagsStr(), joined);
        QCOMPARE(card.toJson().value(QStringLiteral("tags")), written);
    }

    void textFormsFollowDeclarationOrder() {
        const auto time = CategoryTime::fromJson(object(R"({"start": "0"})"));
        // The expected text is built from local time, so the test holds in whatever time zone it
        // runs.
        const QString start = QDateTime::fromMSecsSinceEpoch(0).toString(Qt::ISODateWithMs);
        QCOMPARE(time.toString(), QStringLiteral("CategoryTime(start: %1, end: null)").arg(start));

        const auto banner =
            CategoryBanner::fromJson(object(R"({"type": "1", "title": "热播", "vod_id": 7})"));
        QCOMPARE(banner.toString(), QStringLiteral("CategoryBanner(pid: null, title: 热播, content: null, "
                                                   "slidePic: null, vodId: 7, type: 1, webUrl: null)"));

        // The card's text form keeps the declaration order, which differs from its JSON key order.
        const auto card =
            CategoryVideo::fromJson(object(R"({"vod_id": 1, "tags": ["a", null], "is_end": false})"));
        // Captures each word that follows "(" or ", " and precedes ": ". The tags [a, null] add no
        // false names, because no colon follows them.
        static const QRegularExpression fieldName(QStringLiteral("(?:\\(|, )(\\w+): "));
        QStringList names;
        for (const auto& match : fieldName.globalMatch(card.toString()))
            names << match.captured(1);
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(names, (QStringList{"vodId",         "cName",          "cfName",   "cPic",        "parentId",
                                     "vodPic",        "vodName",        "vodScroe", "vodYear",     "id",
                                     "vodContinu",    "vodDoubanScore", "tId",      "vodFilmtime", "vodActor",
                                     "vodUseContent", "dClass",         "dType",    "vodArea",     "isEnd",
                                     "tags",          "updatedAt"}));
        QVERIFY(card.toString().startsWith(QStringLiteral("CategoryVideo(vodId: 1, ")));
        QVERIFY(card.toString().contains(QStringLiteral("isEnd: false, tags: [a, null], updatedAt: null)")));
    }
};

// The caller owns the returned object; handing it out as QObject lets the class stay private to
// this file.
std::unique_ptr<QObject> makeCategoryTests() {
    return std::make_unique<TestCategory>();
}

#include "test_category.moc"
