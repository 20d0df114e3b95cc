/*
 * Checks how titles, episode lists, comments and watch records are decoded from JSON, compared,
 * hashed and written back. decode() maps a record name and a JSON text to the record's text form,
 * so two tables can cover many record types with one body apiece: wrong types must throw
 * DecodeError, and null must read like a missing member. The remaining slots decode or build
 * records directly and look at their fields, including those that tolerate odd input.
 * vodInfoAnswer is a constant shared by two slots; nothing that changes is shared, so the slots
 * can run in any order.
 */
#include "core/errors.h"
#include "models/custom_video_config.h"
#include "models/history.h"
#include "models/json_rules.h"
#include "models/video_comment.h"
#include "models/video_history.h"
#include "models/video_info.h"
#include "models/video_play_list.h"

#include "models_fixture.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace vesnor;
using namespace std::chrono_literals;
using test::object;

namespace {

// Decodes {json} as the named record and gives its text form, so one table covers every record.
QString decode(const QString& record, const QString& json) {
    // The JSON is parsed once, before the record is chosen. The lambdas below hold a reference to
    // this object, which stays valid because the chosen one is called before the function returns.
    const QJsonObject o = object(json);
    const std::map<QString, std::function<QString()>> decoders{
        {"VideoInfo", [&] { return VideoInfo::fromJson(o).toString(); }},
        {"VodInfo", [&] { return VodInfo::fromJson(o).toString(); }},
        {"VodUploader", [&] { return VodUploader::fromJson(o).toString(); }},
        {"RecommendVod", [&] { return RecommendVod::fromJson(o).toString(); }},
        {"VideoPlayList", [&] { return VideoPlayList::fromJson(o).toString(); }},
        {"VideoPlayUrls", [&] { return VideoPlayUrls::fromJson(o).toString(); }},
        {"VideoPlayUrlResource", [&] { return VideoPlayUrlResource::fromJson(o).toString(); }},
        {"VideoPlayUrlDetail", [&] { return VideoPlayUrlDetail::fromJson(o).toString(); }},
        {"VideoComment", [&] { return VideoComment::fromJson(o).toString(); }},
        {"VideoCommentList", [&] { return VideoCommentList::fromJson(o).toString(); }},
        {"VideoCommentUser", [&] { return VideoCommentUser::fromJson(o).toString(); }},
        {"SkipTag", [&] { return SkipTag::fromJson(o).toString(); }},
        {"CustomVideoConfig", [&] { return CustomVideoConfig::fromJson(o).toString(); }},
        {"History", [&] { return History::fromJson(o).toString(); }},
        {"HistoryVodSummary", [&] { return HistoryVodSummary::fromJson(o).toString(); }},
        {"VideoHistory", [&] { return VideoHistory::fromJson(o).toString(); }},
    };
    // at() throws std::out_of_range for a name that is not in the map. A misspelt record name
    // therefore fails its row instead of passing for a DecodeError.
    return decoders.at(record)();
}

// A title as "/Resource/GetVodInfo" sends it. The slashes of addresses are written escaped: moc
// takes "//" inside a multi-line raw string for a comment.
const char* const vodInfoAnswer = R"({
  "vodInfo": {
    "vod_title": "高分悬疑", "vod_id": "123", "vod_year": "2023", "vod_name": "长路",
    "vod_scroe": "8.6", "vod_addtime": "2024-05-01", "vod_area": "大陆", "vod_actor": "甲,乙",
    "vod_director": "丙", "vod_duration": 45, "vod_douban_name": null, "pic": "https:\/\/img.example/p.jpg",
    "cid": "7", "t_id": "2", "videoTag": ["剧情", "悬疑"], "vod_continu": "更新至10集",
    "vod_total": "24", "vod_use_content": "一段简介「引号」",
    "default_play_name": "第1集", "default_play_url": {"default_play_url": "media.example/1.m3u8"},
    "pre_video": "media.example/pre.m3u8",
    "uploader": {"username": "up主", "pic": "https:\/\/img.example/u.jpg", "vip": 3}
  },
  "recommendVod": [
    {"vod_type": "剧集", "vod_id": "124", "vod_name": "夜航", "vod_pic": "https:\/\/img.example/124.jpg",
     "vod_scroe": "7.9", "vod_continu": "全24集", "d_total": "24", "is_end": true, "t_id": "2"},
    {"vod_id": "125", "t_id": 1}
  ]
})";

} // namespace

class TestPlaybackRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row has one fault, and members that the record requires are supplied where the fault
    // lies elsewhere. Without them the row would throw for the wrong reason and still pass.
    void oneWrongTypeFailsTheRecord_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");
        // The title id is text, so the number 123 is refused and not converted.
        QTest::newRow("number as title id") << "VodInfo"
                                            << R"({"vod_id": 123})";
        QTest::newRow("text as duration") << "VodInfo"
                                          << R"({"vod_duration": "45"})";
        // Whole-number fields refuse 45.5 instead of rounding or cutting it.
        QTest::newRow("fraction as duration") << "VodInfo"
                                              << R"({"vod_duration": 45.5})";
        // One bad tag fails the whole title; the good "a" before it is not kept.
        QTest::newRow("number in the tags") << "VodInfo"
                                            << R"({"videoTag": ["a", 1]})";
        QTest::newRow("tags as text") << "VodInfo"
                                      << R"({"videoTag": "a,b"})";
        // The preview address is strict about numbers, while the default address reads a number as
        // absent (see titleQuirks).
        QTest::newRow("preview as number") << "VodInfo"
                                           << R"({"pre_video": 0})";
        // The error arises in the nested title and must reach the caller of VideoInfo::fromJson,
        // not turn into an absent vodInfo.
        QTest::newRow("bad member deep in the title") << "VideoInfo"
                                                      << R"({"vodInfo": {"vod_name": 7}})";
        QTest::newRow("title as number") << "VideoInfo"
                                         << R"({"vodInfo": 5})";
        // The empty object is there to show that the check goes past the first element; the text
        // in second place is the fault.
        QTest::newRow("recommendation not an object") << "VideoInfo"
                                                      << R"({"recommendVod": [{}, "x"]})";
        // These flags take a JSON boolean and nothing that merely looks like one: "1" fails here,
        // and the number 1 fails for isApp below.
        QTest::newRow("text as finished flag") << "RecommendVod"
                                               << R"({"is_end": "1"})";
        // The paging values of an episode list are text, as in "page": "1", so a number is the
        // wrong type here.
        QTest::newRow("number as page") << "VideoPlayList"
                                        << R"({"page": 1})";
        // The first episode is valid, so the failure must come from the second one's id and carry
        // up through the list.
        QTest::newRow("text as episode id deep in the list")
            << "VideoPlayList"
            << R"({"urls": [{"vurl_id": 1}, {"vurl_id": "2"}]})";
        QTest::newRow("resources as object") << "VideoPlayUrls"
                                             << R"({"resources": {}})";
        QTest::newRow("detail as text") << "VideoPlayUrls"
                                        << R"({"detail": "x"})";
        QTest::newRow("number as flag") << "VideoPlayUrls"
                                        << R"({"isApp": 1})";
        QTest::newRow("text as resolution id") << "VideoPlayUrlResource"
                                               << R"({"id": "3"})";
        // The button flag has no default. Leaving it out fails the record although the seconds are
        // in order, and null or text in its place fail as well, as the next two rows show.
        QTest::newRow("detail without the button flag")
            << "VideoPlayUrlDetail"
            << R"({"time_source": 1, "start_at": 90, "end_at": 2400})";
        QTest::newRow("detail with null button flag") << "VideoPlayUrlDetail"
                                                      << R"({"show_start_end_button": null})";
        QTest::newRow("detail with text button flag") << "VideoPlayUrlDetail"
                                                      << R"({"show_start_end_button": "1"})";
        // The flag is valid here, so the text "90" is what must be refused. The next two rows are
        // built the same way.
        QTest::newRow("detail with text seconds") << "VideoPlayUrlDetail"
                                                  << R"({"show_start_end_button": true, "start_at": "90"})";
        QTest::newRow("detail with fraction seconds") << "VideoPlayUrlDetail"
                                                      << R"({"show_start_end_button": true, "end_at": 90.5})";
        // Inside the detail the episode id is text ("12"), while in the episode around it the id
        // is a number (12). Sharing one reader for both would break one of them.
        QTest::newRow("detail with number as episode id")
            << "VideoPlayUrlDetail"
            << R"({"show_start_end_button": true, "vurl_id": 3})";
        QTest::newRow("text as comment count") << "VideoComment"
                                               << R"({"total": "3"})";
        // A comment author's vip is text ("1"), unlike an uploader's vip, which is a number (3).
        QTest::newRow("number in an author") << "VideoComment"
                                             << R"({"list": [{"app_user": {"vip": 1}}]})";
        // The like count of a comment is text too, so even a plain 0 is refused.
        QTest::newRow("number as like count") << "VideoCommentList"
                                              << R"({"like": 0})";
        QTest::newRow("fraction as opening") << "SkipTag"
                                             << R"({"opening": 1.5})";
        // A config needs both its title id and its skip points. This row lacks the id, the next
        // lacks the points, and the one after has null for them, which does not count as present.
        QTest::newRow("config without title") << "CustomVideoConfig"
                                              << R"({"skip_tag": {}})";
        QTest::newRow("config without points") << "CustomVideoConfig"
                                               << R"({"vod_id": "1"})";
        QTest::newRow("config with null points") << "CustomVideoConfig"
                                                 << R"({"vod_id": "1", "skip_tag": null})";
        // The empty points object is enough for SkipTag, so the number used as id is the fault.
        QTest::newRow("config with number title") << "CustomVideoConfig"
                                                  << R"({"vod_id": 1, "skip_tag": {}})";
        QTest::newRow("text as summary id") << "History"
                                            << R"({"vod": {"d_id": "5"}})";
        QTest::newRow("number as position text") << "History"
                                                 << R"({"nowtime": 90})";
        QTest::newRow("text as episode id") << "VideoHistory"
                                            << R"({"vurlId": "3"})";
        // A time that cannot be read fails the record; it does not become an absent time.
        QTest::newRow("unreadable watch time") << "VideoHistory"
                                               << R"({"lastWatchTime": "yesterday"})";
        // The text has the right shape, but February has no 30th day. Matching the pattern is not
        // enough: the date must exist.
        QTest::newRow("impossible save time") << "VideoHistory"
                                              << R"({"saveTime": "2025-02-30 10:00:00"})";
        // Seconds since the epoch are not accepted for these times, which are stored as text.
        QTest::newRow("number as watch time") << "VideoHistory"
                                              << R"({"lastWatchTime": 1700000000})";
    }
    void oneWrongTypeFailsTheRecord() {
        QFETCH(QString, record);
        QFETCH(QString, json);
        // The decoded text is not used. The check passes for a DecodeError alone: no exception or
        // one of another type fails the row.
        QVERIFY_THROWS_EXCEPTION(DecodeError, decode(record, json));
    }

    // Null members read exactly as missing ones, including the defaults of lists and counts.
    void nullReadsAsMissing_data() {
        // The missing column holds the same JSON without the null members. For most records here
        // that is just "{}".
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("missing");
        QTest::newRow("VideoInfo") << "VideoInfo"
                                   << R"({"vodInfo": null, "recommendVod": null})"
                                   << "{}";
        QTest::newRow("VodInfo") << "VodInfo"
                                 << R"({"vod_id": null, "vod_duration": null, "videoTag": null,
                                        "default_play_url": null, "pre_video": null, "uploader": null})"
                                 << "{}";
        QTest::newRow("VideoPlayList") << "VideoPlayList"
                                       << R"({"page": null, "total_vod_vurl": null, "urls": null})"
                                       << "{}";
        QTest::newRow("VideoPlayUrls")
            << "VideoPlayUrls"
            << R"({"vurl_id": null, "isApp": null, "resources": null, "detail": null})"
            << "{}";
        // The flag stands in both texts because a detail cannot be decoded without it; the null
        // members beside it are what the row tests.
        QTest::newRow("VideoPlayUrlDetail")
            << "VideoPlayUrlDetail"
            << R"({"show_start_end_button": false, "time_source": null, "start_at": null, "end_at": null})"
            << R"({"show_start_end_button": false})";
        QTest::newRow("VideoComment") << "VideoComment"
                                      << R"({"list": null, "total": null})"
                                      << "{}";
        QTest::newRow("SkipTag") << "SkipTag"
                                 << R"({"opening": null, "ending": null})"
                                 << "{}";
        QTest::newRow("History") << "History"
                                 << R"({"vod_type": null, "vod": null, "nowtime": null})"
                                 << "{}";
        QTest::newRow("VideoHistory") << "VideoHistory"
                                      << R"({"vodInfo": null, "lastWatchTime": null, "playPosition": null})"
                                      << "{}";
    }
    void nullReadsAsMissing() {
        QFETCH(QString, record);
        QFETCH(QString, json);
        QFETCH(QString, missing);
        // Both sides go through decode(), so no default has to be spelt out here. The comparison
        // sees the members that the text form prints.
        QCOMPARE(decode(record, json), decode(record, missing));
    }

    void titleDetails() {
        const VideoInfo info = VideoInfo::fromJson(object(QString::fromUtf8(vodInfoAnswer)));
        // Ends the slot if the title is absent, before the reference below would dereference an
        // empty optional.
        QVERIFY(info.vodInfo);
        const VodInfo& vod = *info.vodInfo;
        QCOMPARE(vod.vodId, QStringLiteral("123"));
        QCOMPARE(vod.vodDuration, qint64(45));
        // The answer sends null for this name, which must be absent and not an empty text.
        QCOMPARE(vod.vodDoubanName, std::nullopt);
        QCOMPARE(vod.videoTag, (QList<QString>{"剧情", "悬疑"}));
        // The answer wraps this address in an object that repeats the key; the record holds just
        // the inner text.
        QCOMPARE(vod.defaultPlayUrl, QStringLiteral("media.example/1.m3u8"));
        QCOMPARE(vod.previewPlayUrl, QStringLiteral("media.example/pre.m3u8"));
        QCOMPARE(vod.uploader, (VodUploader{"up主", "https://img.example/u.jpg", 3}));
        // The type id of this title is "2". titleWrittenForm has the opposite case, where "1"
        // makes isMovie() true.
        QVERIFY(!vod.isMovie());
        QCOMPARE(info.recommendVod.size(), 2);
        QCOMPARE(info.recommendVod[0].isEnd, true);
        // A recommendation holds its type id as an integer, whether it was sent as the text "2" or
        // as the number 1. The title itself keeps its type id as text.
        QCOMPARE(info.recommendVod[0].tId, qint64(2));
        QCOMPARE(info.recommendVod[1].tId, qint64(1));

        // The title is kept in the local history: both written forms read back to the same record.
        QCOMPARE(VodInfo::fromJson(vod.toJson()), vod);
        // toJsonText() builds text and toJson() an object, so each written form needs its own trip
        // back through the reader.
        QCOMPARE(VodInfo::fromJson(QJsonDocument::fromJson(vod.toJsonText()).object()), vod);
        QCOMPARE(VideoInfo::fromJson(info.toJson()), info);
        // A title without any values must come back with its members still absent, not as empty
        // texts or zeros.
        QCOMPARE(VodInfo::fromJson(VodInfo().toJson()), VodInfo());
    }

    // Fixes the exact text of a nearly empty title: unset members are written as null, the tag
    // list as []. The keys keep the order given here, whereas a QJsonObject would sort them and
    // put "cid" first.
    void titleWrittenForm() {
        VodInfo vod;
        vod.vodId = QStringLiteral("9");
        vod.tId = QStringLiteral("1");
        // A quote and a newline, so that the text form is also checked for escaping: they must
        // appear as \" and \n.
        vod.defaultPlayUrl = QStringLiteral("a\"b\n");
        QVERIFY(vod.isMovie());
        QCOMPARE(vod.toJsonText(),
                 QByteArray(R"({"vod_title":null,"vod_id":"9","vod_year":null,"vod_name":null,)"
                            R"("vod_scroe":null,"vod_addtime":null,"vod_area":null,"vod_actor":null,)"
                            R"("vod_director":null,"vod_duration":null,"vod_douban_name":null,"pic":null,)"
                            R"("cid":null,"t_id":"1","videoTag":[],"vod_continu":null,"vod_total":null,)"
                            R"("vod_use_content":null,"default_play_name":null,"default_play_url":)"
                            "\"a\\\"b\\n\","
                            R"("pre_video":null,"uploader":null})"));
    }

    // Three members tolerate input that would fail elsewhere. The expected column joins default
    // address, preview address and uploader with "|", and writes "null" for an absent one.
    void titleQuirks_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // text form of the three quirky fields
        QTest::newRow("default address as text") << R"({"default_play_url": "m/1.m3u8"})"
                                                 << "m/1.m3u8|null|null";
        // An object is opened one level, to the member with the same key. If that inner value is
        // null or a number, as in the next two rows, the address is absent and the title still
        // decodes.
        QTest::newRow("default address wrapped") << R"({"default_play_url": {"default_play_url": "m/2"}})"
                                                 << "m/2|null|null";
        QTest::newRow("wrapped null") << R"({"default_play_url": {"default_play_url": null}})"
                                      << "null|null|null";
        QTest::newRow("wrapped number") << R"({"default_play_url": {"default_play_url": 5}})"
                                        << "null|null|null";
        // A number or a list in place of the address gives no address, whereas most other title
        // members throw on a wrong type.
        QTest::newRow("default address as number") << R"({"default_play_url": 5})"
                                                   << "null|null|null";
        QTest::newRow("default address as list") << R"({"default_play_url": ["m/1"]})"
                                                 << "null|null|null";
        // An empty preview address counts as none, so testing whether the optional is set is
        // enough to know that there is a preview.
        QTest::newRow("empty preview is none") << R"({"pre_video": ""})"
                                               << "null|null|null";
        QTest::newRow("preview") << R"({"pre_video": "m/p"})"
                                 << "null|m/p|null";
        // An uploader that is not an object is dropped instead of failing the title, even if it is
        // a list with a usable object inside.
        QTest::newRow("uploader as text is none") << R"({"uploader": "someone"})"
                                                  << "null|null|null";
        QTest::newRow("uploader as list is none") << R"({"uploader": [{"username": "x"}]})"
                                                  << "null|null|null";
        QTest::newRow("uploader") << R"({"uploader": {"username": "x"}})"
                                  << "null|null|VodUploader(username: x, pic: null, vip: null)";
    }
    void titleQuirks() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const VodInfo vod = VodInfo::fromJson(object(json));
        // Generic because the three optionals do not all hold the same type. An unset one is shown
        // as "null", never dereferenced.
        auto shown = [](const auto& v) { return v ? rules::show(*v) : QStringLiteral("null"); };
        QCOMPARE(shown(vod.defaultPlayUrl) + '|' + shown(vod.previewPlayUrl) + '|' + shown(vod.uploader),
                 expected);
        // The written form always holds the plain address.
        QCOMPARE(vod.toJson().value(QStringLiteral("default_play_url")), rules::nullable(vod.defaultPlayUrl));
    }

    // The value column is raw JSON that is placed into an object, so text rows bring their own
    // quotes: "\"12\"" gives {"t_id": "12"}.
    void recommendationTypeId_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer") << "3" << std::optional<qint64>(3);
        QTest::newRow("decimal text") << "\"12\"" << std::optional<qint64>(12);
        QTest::newRow("negative text") << "\"-4\"" << std::optional<qint64>(-4);
        // Input that is not a whole number gives an absent id, not an error: "film", empty text,
        // 3.5 and true all end up the same as null.
        QTest::newRow("other text") << "\"film\"" << std::optional<qint64>();
        QTest::newRow("empty text") << "\"\"" << std::optional<qint64>();
        QTest::newRow("fraction") << "3.5" << std::optional<qint64>();
        QTest::newRow("boolean") << "true" << std::optional<qint64>();
        QTest::newRow("null") << "null" << std::optional<qint64>();
    }
    void recommendationTypeId() {
        QFETCH(QString, value);
        QFETCH(std::optional<qint64>, expected);
        // Decoding an object with just this member also shows that a recommendation requires none
        // of the others.
        QCOMPARE(RecommendVod::fromJson(object(QStringLiteral("{\"t_id\": %1}").arg(value))).tId, expected);
    }

    void episodeList() {
        const VideoPlayList empty = VideoPlayList::fromJson(QJsonObject());
        // The default total is the text "0", as this field is text even when it counts something.
        QCOMPARE(empty.totalVodVurl, QStringLiteral("0"));
        QVERIFY(empty.urls.isEmpty());
        // The hand-made empty list and one decoded from {} must be equal, or code comparing
        // against empty() would miss an empty answer.
        QCOMPARE(empty, VideoPlayList::empty());

        // The first episode has neither resources nor detail and the second has both, so the copy
        // tests below can move values from one to the other.
        const VideoPlayList list = VideoPlayList::fromJson(object(R"({
          "page": "1", "page_size": "2000", "total_vod_vurl": "2",
          "urls": [
            {"name": "第1集", "vurl_id": 11, "sort": 2, "url": "m/11.m3u8", "isApp": false},
            {"name": "第2集", "vurl_id": 12, "sort": 1, "resolution": "720P",
             "resources": [{"id": 5, "resolution": "1080P", "url": "m/12-1080.m3u8", "name": "蓝光"}],
             "detail": {"id": "8", "vurl_id": "12", "show_start_end_button": true, "time_source": 1,
                        "start_at": 90, "end_at": 2400}}
          ]})"));
        // Guards the indexing below: a shorter list ends the slot here.
        QCOMPARE(list.urls.size(), 2);
        QCOMPARE(list.urls[0].name, QStringLiteral("第1集")); // the order sent, not "sort"
        QCOMPARE(list.urls[0].isApp, false);
        // The braces fill the resolution by position: id, resolution, address, name. Reordering
        // those members would change what this line means.
        QCOMPARE(list.urls[1].resources,
                 (QList<VideoPlayUrlResource>{{5, "1080P", "m/12-1080.m3u8", "蓝光"}}));
        QVERIFY(list.urls[1].detail);
        // end_at is a plain count of seconds in JSON and becomes a duration in the record.
        QCOMPARE(list.urls[1].detail->endAt, 2400s);

        // Resolutions and detail arrive later and are put into a copy; nothing else changes.
        const VideoPlayUrls first = list.urls[0];
        // A detail built in code does not need the button flag set; that is a demand of decoding.
        VideoPlayUrlDetail detail;
        detail.timeSource = 2;
        // The changes are passed as one struct, with designators naming the members to replace.
        // C++ wants designators in declaration order, so resources has to stay before detail.
        const VideoPlayUrls filled = first.copyWith({.resources = list.urls[1].resources, .detail = detail});
        QCOMPARE(filled.resources, list.urls[1].resources);
        QCOMPARE(filled.detail, detail);
        // The first episode was sent without resources, so putting its value back must remove the
        // ones filled in above. A given value counts as a change even when there is nothing in it.
        QCOMPARE(filled.copyWith({.resources = first.resources, .detail = {}}).resources, first.resources);
        QCOMPARE(filled.copyWith({}).detail, detail); // an unset change keeps the detail
        // Puts the two changed members back by hand. If the result equals the first episode,
        // copyWith altered no other compared member.
        VideoPlayUrls back = filled;
        back.resources = first.resources;
        back.detail = first.detail;
        QCOMPARE(back, first);

        // Replaces both episodes by one; the total stays "2" because it is the value that was
        // sent, not a count of the list.
        const VideoPlayList replaced = list.copyWith({.urls = QList<VideoPlayUrls>{filled}});
        QCOMPARE(replaced.urls, QList<VideoPlayUrls>{filled});
        QCOMPARE(replaced.totalVodVurl, QStringLiteral("2"));
        QCOMPARE(replaced.pageSize, QStringLiteral("2000"));
        // With no change given, the copy must equal the original in full.
        QCOMPARE(list.copyWith({}), list);
    }

    // Both sources must decode alike: the number is kept as sent, and it changes neither the
    // seconds nor the flag.
    void episodeSkipPoints_data() {
        QTest::addColumn<int>("timeSource");
        QTest::newRow("the episode's own points") << 1;
        QTest::newRow("the viewer's points for the title") << 2;
    }
    void episodeSkipPoints() {
        QFETCH(int, timeSource);
        // The source number replaces %1 inside the JSON before it is parsed, so it arrives as a
        // number and not as text.
        const auto detail = VideoPlayUrlDetail::fromJson(object(
            QStringLiteral(
                R"({"time_source": %1, "start_at": 90, "end_at": 2400, "show_start_end_button": true})")
                .arg(timeSource)));
        QCOMPARE(detail.timeSource, qint64(timeSource));
        QCOMPARE(detail.startAt, 90s);
        QCOMPARE(detail.endAt, 2400s);
        // Read from show_start_end_button but written as enableCustomOpeningEnding: the keys going
        // out differ from those coming in. Durations are written as bare seconds (90s as 90), and
        // unset members as null.
        QVERIFY(detail.enableCustomOpeningEnding);
        // Written with its own camel-case keys.
        QCOMPARE(detail.toJsonText(),
                 QStringLiteral(R"({"id":null,"vurlId":null,"state":null,"vip":null,"url":null,"type":null,)"
                                R"("isNeedVip":null,"enableCustomOpeningEnding":true,"timeSource":%1,)"
                                R"("startAt":90,"endAt":2400})")
                     .arg(timeSource)
                     .toUtf8());
    }

    // The rows follow two patterns. Names of two to four characters show the first two and star
    // the rest. Longer ones show the first three and the last two, with one star for each
    // character between: eight letters give 3 + 3 stars + 2.
    void maskedCommentAuthor_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << "{}"
                                << "";
        QTest::newRow("empty") << R"({"username": ""})"
                               << "";
        // A single character gets one star added, so the shown name is longer than the real one.
        QTest::newRow("one") << R"({"username": "a"})"
                             << "a*";
        QTest::newRow("two") << R"({"username": "ab"})"
                             << "ab";
        QTest::newRow("four") << R"({"username": "abcd"})"
                              << "ab**";
        // The first three and the last two already cover five characters, which leaves nothing to
        // star.
        QTest::newRow("five shown whole") << R"({"username": "abcde"})"
                                          << "abcde";
        QTest::newRow("eight") << R"({"username": "abcdefgh"})"
                               << "abc***gh";
        // Counted in characters, not bytes: two of the three are shown and the third becomes a
        // star.
        QTest::newRow("chinese") << R"({"username": "张三丰"})"
                                 << "张三*";
        // Characters outside the basic plane are one character each, never cut in half.
        QTest::newRow("emoji") << QStringLiteral("{\"username\": \"%1abcdef\"}").arg(QString::fromUcs4(U"😀"))
                               << QString::fromUcs4(U"😀") + "ab**ef";
        // The emoji takes two units in a QString. Counted in units it would pass for a
        // two-character name and be shown without a star; counted as one character it gets the
        // star.
        QTest::newRow("single emoji") << QStringLiteral("{\"username\": \"%1\"}").arg(QString::fromUcs4(U"😀"))
                                      << QString::fromUcs4(U"😀") + "*";
    }
    void maskedCommentAuthor() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(VideoCommentUser::fromJson(object(json)).formatUserName(), expected);
    }

    void comments() {
        // The newer comment comes first and the second one has neither likes nor an author, so
        // both the order and the absent members can be checked.
        const QString answer = R"({"total": 2, "list": [
            {"id": "2", "content": "后发", "like": "3", "add_date": "05-02",
             "app_user": {"id": "9", "username": "观众甲", "vip": "1"}},
            {"id": "1", "content": "先发"}]})";
        const VideoComment comments = VideoComment::fromJson(object(answer));
        QCOMPARE(comments.total, 2);
        QCOMPARE(comments.list.size(), 2);
        QCOMPARE(comments.list[0].content, QStringLiteral("后发"));
        // Dereferences the author directly, which is sound for this first comment because the
        // answer gives it one.
        QCOMPARE(comments.list[0].appUser->username, QStringLiteral("观众甲"));
        // A missing like count stays absent, unlike the total of the whole answer, which falls
        // back to 0 in the next line.
        QCOMPARE(comments.list[1].like, std::nullopt);
        QCOMPARE(VideoComment::fromJson(QJsonObject()).total, 0);

        // The text form uses the names List and AppUser, not the C++ class names, and prints
        // absent members as null.
        QVERIFY(comments.list[0].toString().startsWith(QStringLiteral("List(id: 2, vodId: null, ")));
        QVERIFY(
            comments.list[0].toString().contains(QStringLiteral("appUser: AppUser(id: 9, username: 观众甲")));

        // The list counts by identity: a copy is equal, a second reading of the same answer is not.
        const VideoComment copy = comments;
        QCOMPARE(copy, comments);
        // Values that compare equal must also hash alike, or sets and hash tables would hold the
        // same value twice.
        QCOMPARE(qHash(copy), qHash(comments));
        QVERIFY(!(VideoComment::fromJson(object(answer)) == comments));
        // Identity does not keep two empty lists apart: a decoded empty one equals a default-built
        // record.
        QCOMPARE(VideoComment::fromJson(object(R"({"list": []})")), VideoComment());
    }

    // Equal values hash alike and one changed field breaks equality, also deep inside nested records.
    void equalityAndHash() {
        // The answer is decoded twice, so the equality below comes from comparing contents and not
        // from being a copy of the same record.
        const VideoInfo info = VideoInfo::fromJson(object(QString::fromUtf8(vodInfoAnswer)));
        const VideoInfo again = VideoInfo::fromJson(object(QString::fromUtf8(vodInfoAnswer)));
        QCOMPARE(again, info);
        QCOMPARE(qHash(again), qHash(info));

        VideoInfo changed = info;
        // The uploader's vip was 3 and sits two optionals deep. The check would also fail if a
        // copied record shared its nested title with the original, since both would then change
        // together.
        changed.vodInfo->uploader->vip = 4;
        QVERIFY(!(changed == info));
        // Starts again from the original, so that the next inequality has a single cause.
        changed = info;
        // The second recommendation came without is_end, so this turns an absent flag into false,
        // and the two must differ.
        changed.recommendVod[1].isEnd = false;
        QVERIFY(!(changed == info));

        // Absent and empty are different values.
        VodInfo absent;
        // The name is set to a null QString, yet the optional around it holds a value. Equality
        // must look at that, not just at the text.
        VodInfo empty;
        empty.vodName = QString();
        QVERIFY(!(absent == empty));

        // QSet uses both qHash and ==, so this tests the two together as callers would.
        QSet<VideoPlayUrls> episodes;
        VideoPlayUrls a;
        a.vurlId = 1;
        VideoPlayUrls b = a;
        // A default-built detail has no values of its own but is present, which must make b differ
        // from a.
        b.detail = VideoPlayUrlDetail{};
        // Four insertions: a three times, once through a fresh copy, and b once. The copies
        // collapse into one entry, so two remain.
        episodes << a << a << b << VideoPlayUrls(a);
        QCOMPARE(episodes.size(), 2);
        // The current time is enough here, since it just has to differ from the absent one in the
        // blank history.
        QSet<VideoHistory> histories{VideoHistory{}, VideoHistory{}.copyWith(QDateTime::currentDateTime())};
        QCOMPARE(histories.size(), 2);
    }
};

// Gives the caller ownership through the QObject base, so the class itself can stay private to
// this source file.
std::unique_ptr<QObject> makePlaybackRecordTests() {
    return std::make_unique<TestPlaybackRecords>();
}

#include "test_playback_records.moc"
