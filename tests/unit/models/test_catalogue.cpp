/*
 * Checks the records behind the discover, ranking, search, type and short-drama pages: which JSON
 * values are accepted or converted, which refuse the answer, and which keys are written back. How
 * strict a record is differs from one to the next, so the tests spell out the rule for each
 * instead of assuming a common one. Reading and writing also use different keys in places, so only
 * some records are compared after a round trip. The data-driven tests get their rows from the slot
 * ending in _data, and the tests share no state.
 */
#include "models/category.h"
#include "models/discover.h"
#include "models/micro_video.h"
#include "models/rank.h"
#include "models/search.h"
#include "models/vod_type.h"

#include "core/errors.h"

#include "models_fixture.h"

#include <QJsonArray>
#include <QTest>

#include <functional>
#include <memory>

using namespace vesnor;
using test::object;

using Decoder = std::function<void(const QJsonObject&)>;
// Test columns carry their values in a QVariant, so the type must be known to Qt's meta-type
// system. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Decoder)

namespace {

// Hides the record type R behind one function signature, so that a single column can hold decoders
// of different records. The decoded record is dropped, since the caller only looks at whether
// decoding throws.
template <class R> Decoder decoder() {
    return [](const QJsonObject& o) { (void)R::fromJson(o); };
}

// Reduces the items to their names for comparison. An absent name becomes a visible marker, so it
// cannot be mistaken for an empty one in the expected list.
QStringList names(const QList<SearchConditionItem>& items) {
    QStringList out;
    for (const auto& item : items)
        out << item.name.value_or(QStringLiteral("<absent>"));
    return out;
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Follows one answer through its levels: modules hold cards, and a card holds its titles, read
    // from "list_vod" into ranks.
    void discoverPage() {
        const Discover page = Discover::fromJson(object(R"({
          "section": [{"name": "本周热议", "list": [
            {"cate_id": 3, "name": "高分悬疑", "list_vod": [
              {"vod_id": 11, "t_id": 2, "name": "雾港", "vod_pic": "https:\/\/img.example/11.jpg"},
              {"vod_id": 12, "t_id": 2, "name": null}]}]}],
          "rank": [{"name": "榜单", "list": [{"cate_id": 9, "pic": "https:\/\/img.example/r9.jpg"}]}]
        })"));
        QCOMPARE(page.section.size(), 1);
        const DiscoverItem& card = page.section[0].list[0];
        QCOMPARE(card.cateId, qint64(3));
        QCOMPARE(card.backgroundUrl, QString()); // no "pic": the built-in cover
        QCOMPARE(card.ranks.size(), 2);
        QCOMPARE(card.ranks[0].vodName, QStringLiteral("雾港"));
        // The null name does not refuse the entry. QString comparison treats null and empty as
        // equal, so this shows only that there is no text.
        QCOMPARE(card.ranks[1].vodName, QString());
        // The "rank" modules hold the same kind of card as "section", here with a picture and
        // without any titles.
        QCOMPARE(page.rank[0].list[0].backgroundUrl, QStringLiteral("https://img.example/r9.jpg"));

        // The written form uses the field names, so a card does not read back from it.
        const QJsonObject written = card.toJson();
        // The card is read from "cate_id" but written as "cateId". Reading it back therefore
        // misses a required key, which is why the last check expects a DecodeError and not an
        // equal card.
        QCOMPARE(written.value(QStringLiteral("cateId")), QJsonValue(3));
        QCOMPARE(written.value(QStringLiteral("ranks")).toArray().first().toObject().value("vodName"),
                 QJsonValue(QStringLiteral("雾港")));
        QVERIFY_THROWS_EXCEPTION(DecodeError, DiscoverItem::fromJson(written));
    }

    // Each fixture is a whole answer with one value of the wrong kind somewhere inside it.
    void oneBadValueFailsTheWholeAnswer_data() {
        QTest::addColumn<Decoder>("decode");
        QTest::addColumn<QString>("json");
        // The first card is fine and the second has no cate_id. The whole page is refused; the bad
        // card is not skipped.
        QTest::newRow("discover card without cate_id")
            << decoder<Discover>()
            << R"({"section": [{"name": "a", "list": [{"cate_id": 1}, {"name": "b"}]}]})";
        // The discover page does not convert texts to numbers, whereas the ranking page below
        // reads its cate_id from "4".
        QTest::newRow("discover cate_id as text")
            << decoder<Discover>() << R"({"rank": [{"name": "a", "list": [{"cate_id": "1"}]}]})";
        QTest::newRow("discover module without name")
            << decoder<Discover>() << R"({"section": [{"list": []}]})";
        QTest::newRow("discover entry without t_id")
            << decoder<Discover>()
            << R"({"section": [{"name": "a", "list": [{"cate_id": 1, "list_vod": [{"vod_id": 1}]}]}]})";
        // The cover may be missing, as in the discover test, but when it is there it must be a
        // text.
        QTest::newRow("discover pic as number")
            << decoder<Discover>() << R"({"section": [{"name": "a", "list": [{"cate_id": 1, "pic": 0}]}]})";
        QTest::newRow("rank subtitle as number")
            << decoder<RankPagination>() << R"({"list": [{"sub_title": 1}]})";
        // The text "true" is not taken for a boolean.
        QTest::newRow("rank is_more as text") << decoder<RankPagination>() << R"({"is_more": "true"})";
        QTest::newRow("rank title as number") << decoder<RankPagination>() << R"({"list": [{"title": 5}]})";
        QTest::newRow("sub-rank without name") << decoder<SubRankPagination>() << R"({"list": []})";
        QTest::newRow("sub-rank item without name")
            << decoder<SubRankPagination>() << R"({"name": "a", "list": [{"cate_id": 1}]})";
        QTest::newRow("condition sort as text") << decoder<SearchCondition>() << R"({"sort": "new"})";
        // When "sort" is an object, each of its values must be an object too. The good entry "1"
        // does not save the answer from the text in "2".
        QTest::newRow("condition sort object holding text")
            << decoder<SearchCondition>() << R"({"sort": {"1": {"name": "a"}, "2": "b"}})";
        // The name of a choice must be a text, while its value may be a number, as the condition
        // test further down shows with 2024.
        QTest::newRow("condition name as number")
            << decoder<SearchCondition>() << R"({"year": [{"name": 2024}]})";
        QTest::newRow("result is_end as number") << decoder<SearchResult>() << R"({"list": [{"is_end": 1}]})";
        // An empty object is not accepted as an empty list.
        QTest::newRow("result tags as object") << decoder<SearchResult>() << R"({"list": [{"tags": {}}]})";
        QTest::newRow("hot word as number") << decoder<SearchHot>() << R"({"vod_keyword": 5})";
        // This record converts nothing in either direction: the id must be a number here, and the
        // name must be a text in the next row.
        QTest::newRow("vod type id as text") << decoder<VodType>() << R"({"t_id": "1"})";
        QTest::newRow("vod type name as number") << decoder<VodType>() << R"({"t_name": 1})";
        // The paging values of the short dramas are texts, so here a plain number is the wrong
        // kind, the reverse of the type record above.
        QTest::newRow("micro page number as number") << decoder<MicroVideoPagination>() << R"({"page": 1})";
        QTest::newRow("micro total as number")
            << decoder<MicroVideoPagination>() << R"({"total_micro_vod": 5, "list": []})";
        QTest::newRow("micro drama without vod_id") << decoder<MicroVideoPagination>() << R"({"list": [{"name": "a"}]})";
        QTest::newRow("micro drama name as number")
            << decoder<MicroVideoPagination>() << R"({"list": [{"vod_id": "1", "name": 3}]})";
    }
    void oneBadValueFailsTheWholeAnswer() {
        QFETCH(Decoder, decode);
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(DecodeError, decode(object(json)));
    }

    // A page of short dramas: numbers as texts, empty texts kept, the clip and the cover kept only as
    // web addresses, and the written keys that differ from the wire. (Slashes escaped: moc reads "//"
    // inside a raw string as a comment.)
    void microPage() {
        const MicroVideoPagination page = MicroVideoPagination::fromJson(object(R"({
          "page": "2", "page_size": "2", "total_micro_vod": "5",
          "list": [{"vod_id": "7", "name": "", "detail_info": "简介", "vod_total": "20",
                    "pic_url": "https:\/\/img.example/7.jpg", "default_play_url": "http:\/\/v.example/7.m3u8"},
                   {"vod_id": "8", "pic_url": "file:\/\/\/etc/passwd", "default_play_url": "javascript:void 0"}]
        })"));
        // The page number stays the text "2" and is not converted to an integer.
        QCOMPARE(page.page, QStringLiteral("2"));
        QCOMPARE(page.totalMicroVodVurl, QStringLiteral("5"));
        QCOMPARE(page.list.size(), 2);
        // The empty name in the answer is kept as an empty text, while a missing key, as in the
        // next check, leaves the value absent.
        QCOMPARE(page.list[0].name, QString());
        QCOMPARE(page.list[0].vodContinue, std::nullopt);
        QCOMPARE(page.list[0].previewPlayUrl, QStringLiteral("http://v.example/7.m3u8"));
        // The file and javascript addresses are dropped, but the drama itself stays in the list.
        QCOMPARE(page.list[1].previewUrl, std::nullopt);
        QCOMPARE(page.list[1].previewPlayUrl, std::nullopt);
        const QJsonObject written = page.list[0].toJson();
        // Read from default_play_url and written as preview_play_url; the cover likewise goes from
        // pic_url to preview_url, and page_size of the page becomes pageSize.
        QCOMPARE(written.value(QStringLiteral("preview_play_url")), QJsonValue(QStringLiteral("http://v.example/7.m3u8")));
        QCOMPARE(written.value(QStringLiteral("preview_url")), QJsonValue(QStringLiteral("https://img.example/7.jpg")));
        QVERIFY(page.toJson().contains(QStringLiteral("pageSize")));
        // A missing total is the text "0" and not an absent value, in line with the other paging
        // texts.
        QCOMPARE(MicroVideoPagination::fromJson(object("{}")).totalMicroVodVurl, QStringLiteral("0"));
    }

    void rankPage() {
        const RankPagination page = RankPagination::fromJson(object(R"({
          "cate_id": "4", "name": "热度榜", "total": 120, "page": "2", "page_size": 20,
          "list": [{"vod_id": "31", "t_id": 1, "title": "潮汐", "sub_title": "", "vod_director": "李一",
                    "score": "8.7", "pic": "https:\/\/img.example/31.jpg", "pre_video": "v.example/31.m3u8"}]
        })"));
        // The numbers may come as texts or as numbers: "4" and "2" are converted, and 20 is taken
        // as it is.
        QCOMPARE(page.cateId, qint64(4));
        QCOMPARE(page.page, qint64(2));
        QCOMPARE(page.pageSize, qint64(20));
        // The flag comes only from is_more and is false when that key is missing. It is not worked
        // out from the counts: page 2 of 20 entries reaches 40 of 120, and still the result is
        // false.
        QCOMPARE(page.hasMore, false);
        const RankItem& item = page.list[0];
        QCOMPARE(item.vodId, qint64(31));
        // For the subtitle an empty text means absent, unlike the drama name above, which keeps
        // it.
        QCOMPARE(item.subtitle, std::nullopt);
        QCOMPARE(item.score, 8.7);
        QCOMPARE(item.previewPic, std::nullopt);
        // The preview address is kept exactly as sent, without a scheme being added or the value
        // being dropped.
        QCOMPARE(item.previewUrl, QStringLiteral("v.example/31.m3u8"));
        // The picture is read from "pic" and written as "vod_pic".
        QCOMPARE(item.toJson().value(QStringLiteral("vod_pic")),
                 QJsonValue(QStringLiteral("https://img.example/31.jpg")));
        QCOMPARE(RankPagination::fromJson(object(R"({"is_more": true})")).hasMore, true);
    }

    void rankProgress_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<QString>>("expected");
        // Two spellings of the key are read, and the longer one wins when both carry a text.
        QTest::newRow("new key") << R"({"vod_continue": "更新至8集", "vod_continu": "旧"})"
                                 << std::optional<QString>(QStringLiteral("更新至8集"));
        // A null under the preferred key counts as missing, so the other spelling is still used.
        QTest::newRow("null new key falls back") << R"({"vod_continue": null, "vod_continu": "更新至9集"})"
                                                 << std::optional<QString>(QStringLiteral("更新至9集"));
        // A number is turned into its text: 12 becomes "12".
        QTest::newRow("number") << R"({"vod_continu": 12})" << std::optional<QString>(QStringLiteral("12"));
        QTest::newRow("empty is absent") << R"({"vod_continue": ""})" << std::optional<QString>();
        QTest::newRow("neither") << "{}" << std::optional<QString>();
    }
    void rankProgress() {
        QFETCH(QString, json);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(RankItem::fromJson(object(json)).vodContinue, expected);
    }

    void rankReleaseDate_data() {
        // Holds the raw JSON value, including its quotes, so that the rows can also pass a bare
        // number or null into the same place.
        QTest::addColumn<QString>("year");
        QTest::addColumn<QDateTime>("expected"); // invalid: absent
        // A date without a time is read as midnight in local time.
        QTest::newRow("date") << "\"2023-05-01\"" << QDateTime(QDate(2023, 5, 1), QTime(0, 0));
        QTest::newRow("date-time") << "\"2023-05-01T10:20:30\""
                                   << QDateTime(QDate(2023, 5, 1), QTime(10, 20, 30));
        // The expected value is converted to the zone of the machine, so the row holds wherever
        // the tests run.
        QTest::newRow("date-time in UTC")
            << "\"2023-05-01T10:20:30Z\""
            << QDateTime(QDate(2023, 5, 1), QTime(10, 20, 30), Qt::UTC).toLocalTime();
        // A year alone is not a full date and leaves the value absent. It does not become the
        // first of January.
        QTest::newRow("year only") << "\"2023\"" << QDateTime();
        QTest::newRow("year as number") << "2023" << QDateTime();
        // February has no 30th day. The date becomes absent rather than moving into March, and the
        // item is still read.
        QTest::newRow("impossible date") << "\"2023-02-30\"" << QDateTime();
        QTest::newRow("null") << "null" << QDateTime();
    }
    void rankReleaseDate() {
        QFETCH(QString, year);
        QFETCH(QDateTime, expected);
        const RankItem item = RankItem::fromJson(object(QStringLiteral("{\"vod_year\": %1}").arg(year)));
        const QJsonValue written = item.toJson().value(QStringLiteral("vod_year"));
        // Absent must also hold in the written form: the key stays and its value is null.
        if (!expected.isValid()) {
            QCOMPARE(item.vodYear, std::nullopt);
            QCOMPARE(written, QJsonValue(QJsonValue::Null));
            return;
        }
        QCOMPARE(item.vodYear, expected);
        // Two QDateTime values are equal when they mean the same moment, so a UTC value would pass
        // the line above. The time spec needs its own check.
        QCOMPARE(item.vodYear->timeSpec(), Qt::LocalTime);
        // The written text is parsed before comparing, so this pins the moment and not the exact
        // spelling.
        QCOMPARE(QDateTime::fromString(written.toString(), Qt::ISODateWithMs), expected);
    }

    void hotWord() {
        const auto hot = SearchHot::fromJson(object(R"({"id": "1", "vod_keyword": "庆余年", "order_num": "", "vod_show": null})"));
        QCOMPARE(hot.vodKeyword, QStringLiteral("庆余年"));
        QCOMPARE(hot.orderNum, std::nullopt); // an empty text is none
        QCOMPARE(hot.toString(), QStringLiteral("SearchHot(id: 1, vodKeyword: 庆余年, orderNum: null, vodShow: null)"));
        QCOMPARE(SearchHot::fromJson(hot.toJson()), hot);
    }

    void subRanks() {
        // Both spellings of the page size are given on purpose. This record takes pageSize, 10,
        // and ignores page_size, 99, while the ranking page above reads page_size.
        const auto page = SubRankPagination::fromJson(
            object(R"({"cate_id": 3, "name": "热播", "list": [{"cate_id": "4", "name": "电影"}], "total": 1,
                      "page": 1, "pageSize": 10, "page_size": 99})"));
        QCOMPARE(page.toString(),
                 QStringLiteral("SubRankPagination(cateId: 3, name: 热播, list: [SubRankItem(cateId: 4, "
                                "name: 电影)], total: 1, page: 1, pageSize: 10)"));
    }

    void sortChoicesInOrdinalOrder_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expected");
        // The keys must be compared as numbers. As texts, "10" comes before "2", and the result
        // would be A, C, B.
        QTest::newRow("numeric, not text order")
            << R"({"sort": {"2": {"name": "B"}, "1": {"name": "A"}, "10": {"name": "C"}}})"
            << QStringList{"A", "B", "C"};
        QTest::newRow("negative ordinal first")
            << R"({"sort": {"1": {"name": "A"}, "-1": {"name": "Z"}}})" << QStringList{"Z", "A"};
        // "x" is no integer and counts as 0, which puts it before 1 and 3; the choice itself is
        // not lost.
        QTest::newRow("non-integer keys count as 0")
            << R"({"sort": {"3": {"name": "C"}, "x": {"name": "X"}, "1": {"name": "A"}}})"
            << QStringList{"X", "A", "C"};
        // In a list there are no ordinals to sort by, so the order of the answer stands.
        QTest::newRow("list keeps its order")
            << R"({"sort": [{"name": "B"}, {"name": "A"}]})" << QStringList{"B", "A"};
        QTest::newRow("absent") << R"({"sort": null})" << QStringList{};
    }
    void sortChoicesInOrdinalOrder() {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        QCOMPARE(names(SearchCondition::fromJson(object(json)).sort), expected);
    }

    void conditionItemsAndEmptiness() {
        const auto condition = SearchCondition::fromJson(object(R"({
          "year": [{"name": "全部", "value": ""}, {"name": "2024", "value": 2024}, {"name": "", "value": null}],
          "area": null})"));
        // An empty value is kept as a text of its own, the number 2024 becomes "2024", and a null
        // is absent. The last two checks of this group show both cases in a single item.
        QCOMPARE(condition.year[0].value, QString(""));
        QCOMPARE(condition.year[1].value, QStringLiteral("2024"));
        QCOMPARE(condition.year[2].name, QString(""));
        QCOMPARE(condition.year[2].value, std::nullopt);
        QVERIFY(!condition.isEmpty());
        QVERIFY(SearchCondition::fromJson(QJsonObject()).isEmpty());
        // One choice is enough to make the condition non-empty, even when it has neither a name
        // nor a value.
        QVERIFY(!SearchCondition::fromJson(object(R"({"sort": {"1": {}}})")).isEmpty());
        const QJsonObject written = condition.toJson();
        QCOMPARE(written.value(QStringLiteral("year")).toArray().size(), 3);
        // The null list was read as empty, and it is written as [] and not as null.
        QCOMPARE(written.value(QStringLiteral("area")), QJsonValue(QJsonArray()));
    }

    void searchResultPage() {
        const auto result = SearchResult::fromJson(object(R"({"total": "35", "pageSize": 10, "list": [
          {"vod_id": 7, "vod_name": "雾港", "d_type": 2, "t_id": "3", "is_end": false, "tags": ["悬疑", null, 1],
           "vod_directed": "", "new_continue": "第3集"}]})"));
        QCOMPARE(result.total, qint64(35));
        QCOMPARE(result.page, std::nullopt);
        const SearchResultItem& item = result.list[0];
        // The ids are converted in opposite directions: vod_id 7 becomes the text "7", while t_id
        // "3" becomes the number 3.
        QCOMPARE(item.vodId, QStringLiteral("7"));
        QCOMPARE(item.dType, QStringLiteral("2"));
        QCOMPARE(item.tId, qint64(3));
        QCOMPARE(item.vodDirected, std::nullopt);
        // Elements that are not texts are neither refused nor dropped: null gives an empty tag and
        // 1 gives "1", so each tag keeps its position. The extra parentheses keep the commas in
        // the braces from splitting the macro's arguments.
        QCOMPARE(item.tags, (QStringList{"悬疑", "", "1"}));
        // This record uses the same keys in both directions, so the converted values must survive
        // a second reading unchanged.
        QCOMPARE(SearchResultItem::fromJson(item.toJson()), item);
    }

    void vodTypes() {
        const auto type =
            VodType::fromJson(object(R"({"t_id": 1, "t_pid": null, "t_name": "", "t_sort": 3})"));
        QCOMPARE(type.tId, qint64(1));
        QCOMPARE(type.tPid, std::nullopt);
        QCOMPARE(type.tName, QString("")); // kept even when empty
        QCOMPARE(type.tEnname, std::nullopt);
        QCOMPARE(VodType::fromJson(type.toJson()), type);
    }

    void displayPages_data() {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<qint64>>("expected");
        // A marker value that stands for the gap inside a list of plain page numbers; whoever
        // shows the list has to treat it differently from a page.
        const qint64 e = PaginationInfo::ellipsis;
        QTest::newRow("no pages") << qint64(1) << qint64(0) << QList<qint64>{};
        QTest::newRow("one page") << qint64(1) << qint64(1) << QList<qint64>{1};
        // Up to seven pages are listed in full. Longer ranges are also cut to seven entries, gaps
        // included.
        QTest::newRow("seven pages") << qint64(7) << qint64(7) << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
        // With eight pages the list must be shortened. Page 4 is still close enough to the start
        // for the first five pages, one gap and the last page.
        QTest::newRow("near the start") << qint64(4) << qint64(8) << QList<qint64>{1, 2, 3, 4, 5, e, 8};
        // One page further, the list is anchored at the end: the first page, one gap and the last
        // five pages.
        QTest::newRow("near the end") << qint64(5) << qint64(8) << QList<qint64>{1, e, 4, 5, 6, 7, 8};
        QTest::newRow("at the end") << qint64(20) << qint64(20) << QList<qint64>{1, e, 16, 17, 18, 19, 20};
        QTest::newRow("middle") << qint64(10) << qint64(20) << QList<qint64>{1, e, 9, 10, 11, e, 20};
        // Page 16 of 20 is four away from the end and still gets its two neighbours between two
        // gaps. Page 5 of 8 above, three away, already gets the last five pages.
        QTest::newRow("last middle page")
            << qint64(16) << qint64(20) << QList<qint64>{1, e, 15, 16, 17, e, 20};
    }
    void displayPages() {
        QFETCH(qint64, current);
        QFETCH(qint64, total);
        QFETCH(QList<qint64>, expected);
        QCOMPARE((PaginationInfo{current, total}.displayPages()), expected);
    }

    // The written keys of each record, read from a default record so that every key shows.
    void writtenKeys_data() {
        QTest::addColumn<QJsonObject>("written");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("Category") << Category{}.toJson() << QStringList{"banner", "list", "time"};
        QTest::newRow("CategoryBanner")
            << CategoryBanner{}.toJson()
            << QStringList{"pid", "title", "content", "slide_pic", "vod_id", "type", "web_url"};
        QTest::newRow("CategorySession") << CategorySession{}.toJson()
                                         << QStringList{"pid",    "tag",      "type", "type_pic", "parent_id",
                                                        "p_type", "show_pid", "list", "show_id"};
        // The keys are compared exactly as spelled, so "vod_scroe" and "vod_continu" must stay as
        // they are here, even though the ranking item below writes "vod_continue".
        QTest::newRow("CategoryVideo")
            << CategoryVideo{}.toJson()
            << QStringList{"vod_id",    "c_name",       "cf_name",     "c_pic",
                           "parent_id", "vod_pic",      "vod_name",    "vod_scroe",
                           "id",        "vod_year",     "vod_continu", "vod_douban_score",
                           "t_id",      "vod_filmtime", "vod_actor",   "vod_use_content",
                           "d_class",   "d_type",       "vod_area",    "is_end",
                           "tags",      "update_time"};
        QTest::newRow("DiscoverRank")
            << DiscoverRank{}.toJson() << QStringList{"vodId", "tId", "vodName", "vodPic"};
        // This record mixes two styles, vodId and tId next to names with underscores, so the keys
        // cannot be derived from one rule.
        QTest::newRow("RankItem") << RankItem{}.toJson()
                                  << QStringList{"vodId",    "tId",          "title",         "sub_title",
                                                 "vod_year", "vod_continue", "vod_director",  "vod_actor",
                                                 "score",    "vod_pic",      "pre_video_pic", "pre_video"};
        QTest::newRow("RankPagination")
            << RankPagination{}.toJson()
            << QStringList{"cate_id", "name", "pic", "list", "total", "page", "page_size", "is_more"};
        QTest::newRow("SearchResultItem")
            << SearchResultItem{}.toJson()
            << QStringList{
                   "vod_id",    "vod_name",     "vod_year", "vod_continu", "vod_scroe",       "vod_area",
                   "d_total",   "vod_pic",      "d_type",   "d_class",     "vod_directed",    "vod_actor",
                   "vod_title", "vod_filmtime", "is_end",   "t_id",        "new_continue",    "tags",
                   "c_name",    "cf_name",      "c_pic",    "parent_id",   "vod_douban_score"};
        QTest::newRow("SearchHot") << SearchHot{}.toJson() << QStringList{"id", "vod_keyword", "order_num", "vod_show"};
        QTest::newRow("VodType") << VodType{}.toJson()
                                 << QStringList{"t_id",     "t_pid", "t_name",  "t_sort",
                                                "t_enname", "t_des", "t_title", "t_union"};
    }
    void writtenKeys() {
        QFETCH(QJsonObject, written);
        QFETCH(QStringList, keys);
        // QJsonObject returns its keys sorted, so the expected ones are sorted too and may be
        // listed in any order above. The test catches a missing, extra or renamed key but says
        // nothing about the order of writing.
        keys.sort();
        QCOMPARE(written.keys(), keys);
    }
};

// Hands the class to the runner as a plain QObject, which is enough because the test slots are
// found through the meta-object.
std::unique_ptr<QObject> makeCatalogueTests() {
    return std::make_unique<TestCatalogue>();
}

#include "test_catalogue.moc"
