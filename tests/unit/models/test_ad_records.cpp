/*
 * Checks how the ad records are decoded from JSON, which values are derived while reading, and
 * what is written back or printed. Many tests are data-driven: Qt Test calls the slot ending in
 * _data first, then the slot of the same name once for each row, so the column names and types
 * used in QFETCH and QTEST must match those added there. The JSON texts pass through the fixture's
 * object(), which aborts on malformed text, so a DecodeError can come only from the record under
 * test. The tests share no state and can run in any order.
 */
#include "core/errors.h"
#include "models/ad.h"
#include "models/ad_config.h"
#include "models/json_rules.h"

#include "models_fixture.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace vesnor;
using test::object;

namespace {

// Turns the media type into the text used in the "media" column. The switch has no default, so a
// compiler that warns about unhandled enumerators can point at a new one; until it is added here
// it would read as "none".
QString mediaName(AdMediaType type) {
    switch (type) {
    case AdMediaType::video:
        return QStringLiteral("video");
    case AdMediaType::image:
        return QStringLiteral("image");
    case AdMediaType::none:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

// The ad records as the four ad answers send them: what each ad shows, what a click on it does, and
// which of them the player may show at all.
class AdRecordTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a player ad shows follows from the addresses that are usable; what a click does from the
    // carried code, else from the title or page it names.
    void playAdMediaAndJump_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("vodUrl"); // "" for absent
        QTest::addColumn<QString>("adUrl");
        QTest::addColumn<QString>("jump");

        // The type is absent here, so the media follows from the addresses alone: one usable clip
        // and no picture give a video. In the JSON of these rows \/ is only an escaped slash and
        // decodes to a plain one.
        QTest::newRow("clip without scheme gets https")
            << R"({"vod_url": "cdn.example/ads/1.m3u8"})" << "video"
            << "https://cdn.example/ads/1.m3u8" << "" << "none";
        // An address with a refused scheme is dropped before the media is chosen. Only the picture
        // is left, so the ad counts as an image and not as a video without a clip.
        QTest::newRow("ftp clip is absent: the picture makes an image ad")
            << R"({"vod_url": "ftp:\/\/cdn.example/a.mp4", "play_ad_url": "https:\/\/img.example/a.jpg"})"
            << "image" << "" << "https://img.example/a.jpg" << "none";
        QTest::newRow("ftp clip alone: no media") << R"({"vod_url": "ftp:\/\/cdn.example/a.mp4", "play_ad_url": ""})"
                                                  << "none" << "" << "" << "none";
        QTest::newRow("both, type 2 as text: image")
            << R"({"vod_url": "https:\/\/cdn.example/a.m3u8", "play_ad_url": "https:\/\/img.example/a.jpg", "play_ad_type": "2"})"
            << "image" << "https://cdn.example/a.m3u8" << "https://img.example/a.jpg" << "none";
        // When both addresses are usable, play_ad_type decides: 1 picks the clip, while 2 or a
        // missing type picks the picture. Both addresses are kept in the record whichever one is
        // shown.
        QTest::newRow("both, type 1 as text: video")
            << R"({"vod_url": "https:\/\/cdn.example/a.m3u8", "play_ad_url": "https:\/\/img.example/a.jpg", "play_ad_type": "1"})"
            << "video" << "https://cdn.example/a.m3u8" << "https://img.example/a.jpg" << "none";
        QTest::newRow("both, no type: image")
            << R"({"vod_url": "https:\/\/cdn.example/a.m3u8", "play_ad_url": "https:\/\/img.example/a.jpg"})"
            << "image" << "https://cdn.example/a.m3u8" << "https://img.example/a.jpg" << "none";
        // The type cannot call up a medium that has no address: 1 asks for a video, but without a
        // clip the picture is used. The address starting with two slashes gets https, and the
        // blank in "my ad.jpg" becomes %20.
        QTest::newRow("type 1 needs a clip") << R"({"play_ad_url": "\/\/img.example/my ad.jpg", "play_ad_type": 1})"
                                             << "image" << "" << "https://img.example/my%20ad.jpg" << "none";
        QTest::newRow("null addresses") << R"({"vod_url": null, "play_ad_url": null, "play_ad_type": 1})" << "none" << ""
                                        << "" << "none";

        // A known code in play_ad_show decides the jump by itself. Here "101" is read as 101 and
        // gives history, although zt_id 88 alone would give vod.
        QTest::newRow("history whatever the title") << R"({"play_ad_show": "101", "zt_id": 88})" << "none" << "" << ""
                                                    << "history";
        QTest::newRow("carried web wins over a title") << R"({"play_ad_show": 2, "zt_id": 88})" << "none" << "" << ""
                                                       << "web";
        QTest::newRow("invite") << R"({"play_ad_show": 102})" << "none" << "" << "" << "invite";
        // Blanks around the digits do not make the code unreadable: " 103 " is read as 103.
        QTest::newRow("about, text with blanks") << R"({"play_ad_show": " 103 "})" << "none" << "" << "" << "about";
        // 3 is not a known jump code, so it is treated as if none had been carried, and the
        // non-zero zt_id 88 makes the jump vod.
        QTest::newRow("unknown code with a title: vod") << R"({"play_ad_show": 3, "zt_id": 88})" << "none" << "" << ""
                                                        << "vod";
        // A zt_id of 0 counts as no title, so the choice moves on to the page address.
        QTest::newRow("unknown code with a page: web")
            << R"({"play_ad_show": 3, "zt_id": 0, "play_ad_web": "https:\/\/ads.example/p"})" << "none" << "" << ""
            << "web";
        QTest::newRow("unknown code, no title, empty page: none")
            << R"({"play_ad_show": 3, "zt_id": 0, "play_ad_web": ""})" << "none" << "" << "" << "none";
        // With no play_ad_show at all the fallback still applies, and the text "88" counts as the
        // number 88.
        QTest::newRow("title as text") << R"({"zt_id": "88"})" << "none" << "" << "" << "vod";
    }
    void playAdMediaAndJump() {
        QFETCH(QString, json);
        QFETCH(QString, vodUrl);
        QFETCH(QString, adUrl);
        const PlayAd ad = PlayAd::fromJson(object(json));
        // QTEST compares with the value of the named column in the current row, which is why
        // "media" and "jump" are not fetched above.
        QTEST(mediaName(ad.adMediaType), "media");
        // An empty expected text is turned into an absent value, so the check fails if the record
        // holds an empty address in place of none.
        QCOMPARE(ad.vodUrl, vodUrl.isEmpty() ? std::nullopt : std::optional(vodUrl));
        QCOMPARE(ad.adUrl, adUrl.isEmpty() ? std::nullopt : std::optional(adUrl));
        QTEST(AdTypes::name(ad.jumpType), "jump");
    }

    // Two rules meet here. A plain integer that is missing or unreadable becomes 0, while for the
    // optional limits a 0 means that no limit is set and the value is absent.
    void playAdIntegersAreLenientAndZeroMeansUnset() {
        const PlayAd ad = PlayAd::fromJson(object(
            R"({"id": "12", "count_down_time": "5", "zt_id": "x", "show_one_begin": 0, "show_num": "3", "play_ad_web": ""})"));
        QCOMPARE(ad.id, 12);
        QCOMPARE(ad.countDownTime, 5);
        // "x" is no number, so zt_id falls back to 0 without refusing the whole ad.
        QCOMPARE(ad.ztId, 0);
        // The carried 0 becomes absent, whereas show_num "3" below stays a real limit of 3.
        QCOMPARE(ad.showOneBegin, std::nullopt);
        QCOMPARE(ad.showNum, std::optional<qint64>(3));
        QCOMPARE(ad.webUrl, std::nullopt);

        // 1.5 is not cut down to 1: a number with a fraction counts as unreadable and gives 0. The
        // missing id gives 0 as well.
        const PlayAd other = PlayAd::fromJson(object(R"({"count_down_time": 1.5, "show_one_begin": "30", "show_num": 0})"));
        QCOMPARE(other.id, 0);
        QCOMPARE(other.countDownTime, 0);
        QCOMPARE(other.showOneBegin, std::optional<qint64>(30));
        QCOMPARE(other.showNum, std::nullopt);
    }

    // Addresses are stricter than the integers above. A value of another kind is not converted or
    // ignored but refuses the ad, while null, as tested earlier, just means absent.
    void playAdTextsMustBeStrings_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("clip as a number") << R"({"vod_url": 5})";
        QTest::newRow("picture as a boolean") << R"({"play_ad_url": true})";
        QTest::newRow("picture as an object") << R"({"play_ad_url": {}})";
        QTest::newRow("page as a number") << R"({"play_ad_web": 3})";
    }
    void playAdTextsMustBeStrings() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(DecodeError, PlayAd::fromJson(object(json)));
    }

    // The input keys are in a different order from the expected text, and zt_id and play_ad_show
    // come as texts. The output can therefore match only if the record sets the order and writes
    // numbers itself.
    void playAdWrittenInTheBackendsOrderAndReadBack() {
        const PlayAd ad = PlayAd::fromJson(object(
            R"({"show_num": 2, "zt_id": "7", "id": 3, "play_ad_show": "4", "count_down_time": 15,
                "vod_url": "cdn.example/a.m3u8", "play_ad_url": "https:\/\/img.example/a.jpg", "play_ad_type": 1})"));
        // The order is checked on toOrdered(), because a QJsonObject keeps its keys sorted and
        // could not show it. Absent values are written as null rather than left out, and the clip
        // appears with the https it was given on reading.
        QCOMPARE(QString::fromUtf8(ad.toOrdered().toText()),
                 QStringLiteral("{\"id\":3,\"play_ad_type\":1,\"play_ad_url\":\"https://img.example/a.jpg\","
                                "\"vod_url\":\"https://cdn.example/a.m3u8\",\"count_down_time\":15,\"play_ad_show\":4,"
                                "\"zt_id\":7,\"play_ad_web\":null,\"show_one_begin\":null,\"show_num\":2}"));
        // This read-back goes through toJson(). It works because a null read again gives an absent
        // value and an address that already has its scheme stays unchanged.
        QCOMPARE(PlayAd::fromJson(ad.toJson()), ad);
        QCOMPARE(ad.toString(),
                 QStringLiteral("PlayAd(id: 3, adMediaType: AdMediaType.video, vodUrl: https://cdn.example/a.m3u8, "
                                "adUrl: https://img.example/a.jpg, countDownTime: 15, jumpType: JumpType.vod, ztId: 7, "
                                "webUrl: null, showOneBegin: null, showNum: 2)"));

        // A derived jump and an image ad keep what they are when read back.
        const PlayAd image = PlayAd::fromJson(object(
            R"({"vod_url": "https:\/\/cdn.example/b.m3u8", "play_ad_url": "https:\/\/img.example/b.jpg",
                "play_ad_show": 9, "play_ad_web": "https:\/\/ads.example/b", "show_one_begin": -5})"));
        // The ad carried no type, but with both addresses usable it was read as an image, and that
        // result is written as 2.
        QCOMPARE(image.toJson().value("play_ad_type"), QJsonValue(2));
        // The carried 9 is unknown, so the page address made the jump web. The code of that jump,
        // 2, is written and the 9 is not kept.
        QCOMPARE(image.toJson().value("play_ad_show"), QJsonValue(2));
        QCOMPARE(PlayAd::fromJson(image.toJson()), image);
        // Guards the comparisons above: an equality operator that ignored the fields would pass
        // them but fail here.
        QVERIFY(image != ad);
    }

    // "play", "stop" and "card" come as a list or a single ad; ads that cannot count down are not shown.
    // The pop-up list is read as the house reads lists of records.
    void playAdConfigLists_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("popup"); // -1: the answer is refused
        QTest::addColumn<int>("preRoll");
        QTest::addColumn<int>("resume");
        QTest::addColumn<int>("times");

        QTest::newRow("empty") << "{}" << 0 << 0 << 0 << 0;
        // A single object is treated as a list of one, and the countdown "5" is read as 5 before
        // the ad is judged, so the ad stays.
        QTest::newRow("single object with countdown as text") << R"({"play": {"id": 1, "count_down_time": "5"}})" << 0
                                                              << 1 << 0 << 0;
        QTest::newRow("single object without countdown") << R"({"play": {"id": 1, "count_down_time": 0}})" << 0 << 0
                                                         << 0 << 0;
        QTest::newRow("negative countdown") << R"({"stop": [{"id": 1, "count_down_time": -3}]})" << 0 << 0 << 0 << 0;
        // "soon" is unreadable and becomes 0, which drops the ad just as a carried 0 would. The
        // answer itself is still accepted.
        QTest::newRow("unreadable countdown") << R"({"card": [{"id": 1, "count_down_time": "soon"}]})" << 0 << 0 << 0
                                              << 0;
        // Of the six elements, the number, the null, the text and the inner list are skipped
        // without an error; the two ads with countdowns 5 and 10 remain.
        QTest::newRow("non-objects dropped")
            << R"({"card": [1, null, "x", [], {"count_down_time": 5}, {"count_down_time": 10}]})" << 0 << 0 << 0 << 2;
        QTest::newRow("text, number and null are no ads") << R"({"play": "x", "stop": 3, "card": null})" << 0 << 0 << 0
                                                          << 0;
        // The countdown rule covers the three player lists only: pop-ups with 0 and -1 both stay.
        QTest::newRow("pop-ups are not filtered")
            << R"({"vodDetailPopData": [{"count_down_time": 0}, {"count_down_time": -1}], "play": []})" << 2 << 0 << 0 << 0;
        // The same kind of stray element that "card" skips refuses the whole answer when it is
        // among the pop-ups.
        QTest::newRow("pop-up element not an object") << R"({"vodDetailPopData": [{"id": 1}, 2]})" << -1 << 0 << 0 << 0;
        // A single object is accepted for "play", "stop" and "card" but not here, where only a
        // list will do.
        QTest::newRow("pop-ups not a list") << R"({"vodDetailPopData": {"id": 1}})" << -1 << 0 << 0 << 0;
        // Skipping covers elements that are not objects. An object with a broken field, here a
        // numeric vod_url, still throws out of the whole answer.
        QTest::newRow("a bad ad refuses the answer") << R"({"play": [{"count_down_time": 5, "vod_url": 1}]})" << -1 << 0
                                                     << 0 << 0;
    }
    void playAdConfigLists() {
        QFETCH(QString, json);
        QFETCH(int, popup);
        // The counts in a refused row are only fillers, since there is no config to count. The
        // early return keeps them from being compared.
        if (popup < 0) {
            QVERIFY_THROWS_EXCEPTION(DecodeError, PlayAdConfig::fromJson(object(json)));
            return;
        }
        const PlayAdConfig config = PlayAdConfig::fromJson(object(json));
        QCOMPARE(config.popupAd.size(), popup);
        // QTEST needs the value to have the same type as the column, which is int, hence the
        // casts.
        QTEST(int(config.preRollAd.size()), "preRoll");
        QTEST(int(config.resumeAd.size()), "resume");
        QTEST(int(config.timesAd.size()), "times");
        // Ads without a countdown were dropped on reading and are not written again, so the second
        // reading has nothing more to drop and gives an equal config.
        QCOMPARE(PlayAdConfig::fromJson(config.toJson()), config);
    }

    void playAdConfigWrittenAndShown() {
        const PlayAdConfig config = PlayAdConfig::fromJson(object(
            R"({"card": {"id": 4, "count_down_time": "5", "show_one_begin": "600", "play_ad_url": "https:\/\/img.example/c.jpg"},
                "vodDetailPopData": [{"id": 1}]})"));
        // "card" fills timesAd, as "play" fills preRollAd and "stop" fills resumeAd. The single
        // object became a list of one.
        QCOMPARE(config.timesAd.size(), 1);
        QCOMPARE(config.timesAd.first().countDownTime, 5);
        QCOMPARE(config.timesAd.first().showOneBegin, std::optional<qint64>(600));
        // Only the edges of the text are checked, which pins the order of the four keys and shows
        // that lists without ads are written as [] and not as null, without repeating the fields
        // of each ad.
        const QByteArray text = config.toOrdered().toText();
        QVERIFY2(text.startsWith("{\"vodDetailPopData\":[{\"id\":1,") && text.contains("],\"play\":[],\"stop\":[],\"card\":[{\"id\":4,"),
                 text.constData());
        QCOMPARE(PlayAdConfig::fromJson(config.toJson()), config);
        QCOMPARE(PlayAdConfig{}.toString(), QStringLiteral("PlayAdConfig(popupAd: [], preRollAd: [], resumeAd: [], timesAd: [])"));
        QVERIFY(config.toString().endsWith(QStringLiteral("timesAd: [PlayAd(id: 4, adMediaType: AdMediaType.image, vodUrl: null, "
                                                          "adUrl: https://img.example/c.jpg, countDownTime: 5, jumpType: JumpType.none, "
                                                          "ztId: 0, webUrl: null, showOneBegin: 600, showNum: null)])")));
    }

    void activityAdRules_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("jump");
        QTest::addColumn<QString>("picture"); // "" for absent
        QTest::addColumn<qint64>("showNum");  // 0 for absent

        // 102 is a known code, so it wins over vod_id 9, the same precedence as in the player ads.
        QTest::newRow("carried invite") << R"({"jump_type": "102", "vod_id": 9, "show_num": "2"})" << "invite" << ""
                                        << qint64(2);
        QTest::newRow("unknown code with a title: vod") << R"({"jump_type": 7, "vod_id": "9", "show_num": 0})" << "vod"
                                                        << "" << qint64(0);
        // With neither a code nor a vod_id, the page address makes the jump web.
        QTest::newRow("page: web") << R"({"web_url": "https:\/\/ads.example/p", "activity_pic": "https:\/\/img.example/p.jpg"})"
                                   << "web" << "https://img.example/p.jpg" << qint64(0);
        // Empty texts count as absent, so an empty page address does not produce a web jump.
        QTest::newRow("empty page and picture: none") << R"({"web_url": "", "activity_pic": ""})" << "none" << "" << qint64(0);
        QTest::newRow("picture that is not a web address") << R"({"activity_pic": "file:\/\/\/etc/passwd"})" << "none"
                                                           << "" << qint64(0);
    }
    void activityAdRules() {
        QFETCH(QString, json);
        QFETCH(QString, picture);
        QFETCH(qint64, showNum);
        const ActivityAd ad = ActivityAd::fromJson(object(json));
        QTEST(AdTypes::name(ad.jumpType), "jump");
        QCOMPARE(ad.activityPic, picture.isEmpty() ? std::nullopt : std::optional(picture));
        // 0 can stand for absent in this column because the record itself reads a show_num of 0 as
        // not set, as the second row shows; no row could expect a real 0.
        QCOMPARE(ad.showNum, showNum == 0 ? std::nullopt : std::optional(showNum));
    }

    void activityConfigReadWrittenAndShown() {
        // Wire keys and fields differ in places: ad_status is read into status and ad_duration
        // into countDownTime, both from texts here.
        const ActivityAdConfig config = ActivityAdConfig::fromJson(object(
            R"({"ad_status": "1", "list": [{"id": 5, "activity_name": "新片", "activity_pic": "https:\/\/img.example/a.jpg",
                "ad_duration": "6", "jump_type": 2, "web_url": "https:\/\/ads.example/a", "vod_id": 0, "show_num": 1}]})"));
        QCOMPARE(config.status, 1);
        QCOMPARE(config.list.size(), 1);
        const ActivityAd& ad = config.list.first();
        QCOMPARE(ad.countDownTime, 6);
        QCOMPARE(ad.activityName, QStringLiteral("新片"));
        // The jump is written as its name, in the backend's key order.
        QCOMPARE(QString::fromUtf8(ad.toOrdered().toText()),
                 QStringLiteral("{\"id\":5,\"activity_name\":\"新片\",\"activity_pic\":\"https://img.example/a.jpg\","
                                "\"ad_duration\":6,\"jump_type\":\"web\",\"web_url\":\"https://ads.example/a\","
                                "\"vod_id\":0,\"show_num\":1}"));
        // The printed form uses the field names and "JumpType.web", while the JSON above uses the
        // wire keys and the bare name "web".
        QCOMPARE(config.toString(),
                 QStringLiteral("ActivityAdConfig(status: 1, list: [ActivityAd(id: 5, activityName: 新片, "
                                "activityPic: https://img.example/a.jpg, countDownTime: 6, jumpType: JumpType.web, "
                                "webUrl: https://ads.example/a, vodId: 0, showNum: 1)])"));
        // A missing list is an empty one, but an element that is broken or not an object refuses
        // the whole config.
        QVERIFY(ActivityAdConfig::fromJson(object("{}")).list.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DecodeError, ActivityAdConfig::fromJson(object(R"({"list": [{"activity_name": 5}]})")));
        QVERIFY_THROWS_EXCEPTION(DecodeError, ActivityAdConfig::fromJson(object(R"({"list": ["x"]})")));
    }

    // The banner and the side pictures take the backend's types as they are: a text where a number must
    // be (or the reverse) refuses the answer; missing keys stay absent.
    void bannerAndSideAdsAreStrict_data() {
        // Names the record whose decoder reads the row, so that both records share one table.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refused");
        QTest::newRow("banner: type as text") << "ADInfo" << R"({"type": "1"})" << true;
        // JSON has a single number type, so the fraction has to be checked separately: 1.5 is
        // refused and not cut to 1.
        QTest::newRow("banner: type with a fraction") << "ADInfo" << R"({"type": 1.5})" << true;
        // The id is a text in the banner and an integer in the side ad. The same 3 that fails here
        // would be right there, and the text "3" the other way round.
        QTest::newRow("banner: id as a number") << "ADInfo" << R"({"id": 3})" << true;
        QTest::newRow("banner: page as a number") << "ADInfo" << R"({"web_url": 3})" << true;
        // Null passes for a number as well as for a text, and an empty text is still a text.
        QTest::newRow("banner: nulls and texts") << "ADInfo" << R"({"type": null, "id": "3", "extra": ""})" << false;
        QTest::newRow("side: id as text") << "VideoSideData" << R"({"id": "5"})" << true;
        QTest::newRow("side: title as a number") << "VideoSideData" << R"({"play_ad_title": 5})" << true;
        QTest::newRow("side: picture as a number") << "VideoSideData" << R"({"play_ad_url": 5})" << true;
        QTest::newRow("side: integers and texts") << "VideoSideData" << R"({"id": 5, "play_ad_title": "", "del_flag": 0})"
                                                  << false;
    }
    void bannerAndSideAdsAreStrict() {
        QFETCH(QString, record);
        QFETCH(QString, json);
        QFETCH(bool, refused);
        // One call covers both decoders. The result is thrown away on purpose, as only the refusal
        // matters. In an accepted row nothing here catches an exception, so one that escapes shows
        // up as a failure.
        const auto read = [&] {
            if (record == QLatin1String("ADInfo"))
                (void)ADInfo::fromJson(object(json));
            else
                (void)VideoSideData::fromJson(object(json));
        };
        if (refused)
            QVERIFY_THROWS_EXCEPTION(DecodeError, read());
        else
            read();
    }

    void bannerReadAndWrittenBack() {
        const ADInfo info = ADInfo::fromJson(object(
            R"({"web_url": "https:\/\/ads.example/b", "type": 2, "ad_pic": "https:\/\/img.example/b.jpg", "id": "8"})"));
        QCOMPARE(info.adPic, QStringLiteral("https://img.example/b.jpg"));
        QCOMPARE(info.webUrl, QStringLiteral("https://ads.example/b"));
        QCOMPARE(info.type, std::optional<qint64>(2));
        QCOMPARE(info.pid, std::nullopt);
        const QByteArray text = info.toOrdered().toText();
        // The beginning and the end of the text pin the key order at both sides. Keys missing from
        // the input, such as pid, are written as null.
        QVERIFY2(text.startsWith("{\"pid\":null,\"type\":2,\"ad_pic\":\"https://img.example/b.jpg\",\"ios_url\":null,"),
                 text.constData());
        QVERIFY2(text.endsWith(",\"ad_location\":null,\"web_url\":\"https://ads.example/b\"}"), text.constData());
        QCOMPARE(ADInfo::fromJson(info.toJson()), info);
        // Every field may be missing, and a banner read from an empty object equals one that was
        // never filled.
        QCOMPARE(ADInfo::fromJson(object("{}")), ADInfo{});
        // A picture that is not a web address is never shown.
        QCOMPARE(ADInfo::fromJson(object("{\"ad_pic\": \"javascript:alert(1)\"}")).adPic, std::nullopt);
    }

    void sideAdReadWrittenBackAndShown() {
        const VideoSideData side = VideoSideData::fromJson(object(
            R"({"id": 5, "play_ad_type": 2, "play_ad_url": "https:\/\/img.example/s.jpg", "play_ad_web": "https:\/\/ads.example/s", "type": 1})"));
        QCOMPARE(side.playAdUrl, QStringLiteral("https://img.example/s.jpg"));
        QCOMPARE(side.playAdWeb, QStringLiteral("https://ads.example/s"));
        QCOMPARE(side.showOneEnd, std::nullopt);
        // The absent values are written and read again without becoming empty texts or zeros,
        // otherwise the two records would differ.
        QCOMPARE(VideoSideData::fromJson(side.toJson()), side);
        // Unlike the other ad records, this one prints no blank after its commas, and the expected
        // text depends on that.
        QVERIFY2(side.toString().startsWith(
                     QStringLiteral("VideoSideData(id: 5,playAdType: 2,playAdLocation: null,playAdShow: null,playAdTitle: null,"
                                    "playAdUrl: https://img.example/s.jpg,")),
                 qPrintable(side.toString()));
        QVERIFY(side.toString().endsWith(QStringLiteral(",extra: null,type: 1)")));
        // A relative path is not completed here but dropped, so the side ad has no picture.
        QCOMPARE(VideoSideData::fromJson(object(R"({"play_ad_url": "img/s.jpg"})")).playAdUrl, std::nullopt);
    }

    void jumpCodes_data() {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("jump");
        QTest::newRow("0") << qint64(0) << "none";
        QTest::newRow("2") << qint64(2) << "web";
        QTest::newRow("4") << qint64(4) << "vod";
        QTest::newRow("101") << qint64(101) << "history";
        QTest::newRow("102") << qint64(102) << "invite";
        QTest::newRow("103") << qint64(103) << "about";
        // 1 selects the video in play_ad_type, but it is no jump code. The two sets of numbers
        // must not be mixed, although 2 appears in both.
        QTest::newRow("1 (the media code of a video)") << qint64(1) << "none";
        QTest::newRow("-2") << qint64(-2) << "none";
    }
    void jumpCodes() {
        QFETCH(qint64, code);
        const JumpType jump = AdTypes::jumpTypeFromValue(code);
        QTEST(AdTypes::name(jump), "jump");
        // Only known codes can be turned back. 0, 1 and -2 all become none, so the number that was
        // carried can no longer be told from the jump.
        if (jump != JumpType::none)
            QCOMPARE(AdTypes::code(jump), code);
    }
};

// This is all the runner needs to see of the class. As a Q_OBJECT class defined in a .cpp file, it
// also needs the generated .moc included below, after its definition.
std::unique_ptr<QObject> makeAdRecordTests() {
    return std::make_unique<AdRecordTests>();
}

#include "test_ad_records.moc"
