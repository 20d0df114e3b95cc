/*
 * Decodes the backend's ad records, writes them back as JSON and renders them as log text, driven
 * by one table of rows per record type. A row ties a JSON key to a struct member through a reader,
 * plus a writer where an enumeration has to be turned into its carried value. Readers get the
 * whole JSON object rather than one value, so the media type and the click action can be worked
 * out from several keys at once. The conversions in AdTypes serve both directions: the readers
 * match codes through them and the writers emit them, so changing a value there changes decoding
 * and encoding together.
 */
#include "models/ad.h"

#include "models/json_rules.h"
#include "models/record.h"

#include <array>

namespace vesnor {

using namespace rules;
using record::field;

namespace {

// jumpTypeFromValue searches this list, so a new JumpType also needs an entry here; without one
// its code reads as none, even if code() and name() know it.
constexpr std::array kJumpTypes{JumpType::web,    JumpType::vod,   JumpType::history,
                                JumpType::invite, JumpType::about, JumpType::none};

// The enumerations as the logs have always shown them.
QString enumText(AdMediaType type) {
    // The switch has no default, so a compiler that checks enumeration switches can point out a
    // new member. none breaks out to the return at the end, which also answers for a value outside
    // the enumeration.
    switch (type) {
    case AdMediaType::video:
        return QStringLiteral("AdMediaType.video");
    case AdMediaType::image:
        return QStringLiteral("AdMediaType.image");
    case AdMediaType::none:
        break;
    }
    return QStringLiteral("AdMediaType.none");
}

QString enumText(JumpType type) {
    return QStringLiteral("JumpType.") + AdTypes::name(type);
}

// 0 means "not set" for the show cap and the timed ads' interval.
std::optional<qint64> nonZero(const rules::Members& o, const QString& key) {
    // A value that integer() cannot read comes back as 0 and so counts as absent too. Other
    // numbers pass unchanged, negative ones included: 3 gives 3, 0 gives nullopt, -1 gives -1.
    const qint64 value = integer(o, key);
    return value == 0 ? std::nullopt : std::optional<qint64>(value);
}

// A text that must be a string (or null), made a usable web address; a refused address is absent.
std::optional<QString> httpUrl(const rules::Members& o, const QString& key) {
    return ParseUtils::parseHttpUrl(textOrEmpty(o, key));
}

// These must match the keys of the adUrl and vodUrl rows in playAdFields; otherwise the media type
// would be chosen from other addresses than the ones stored in the ad.
const QString kPlayAdUrl = QStringLiteral("play_ad_url");
const QString kVodUrl = QStringLiteral("vod_url");

// Which of its two addresses the ad shows: when both are there, "play_ad_type" 1 picks the clip and
// anything else the picture.
AdMediaType playAdMediaType(const rules::Members& o, const QString& key) {
    // Presence is tested with the same reader that fills adUrl and vodUrl, so a refused address
    // counts as missing here as well, and a media type other than none has its address in the ad.
    // With only a usable picture, a "play_ad_type" of 1 still gives image; with both addresses, 0
    // or 2 gives image and 1 gives video.
    const bool image = httpUrl(o, kPlayAdUrl).has_value();
    const bool video = httpUrl(o, kVodUrl).has_value();
    if (image && video)
        return integer(o, key) == AdTypes::code(AdMediaType::video) ? AdMediaType::video : AdMediaType::image;
    if (video)
        return AdMediaType::video;
    return image ? AdMediaType::image : AdMediaType::none;
}

// The carried code wins; without a known one, a title to open makes the click open it, else a page.
JumpType jumpOf(const Members& o, const QString& key, const QString& titleKey, const QString& pageKey) {
    // A carried 0 is treated like an unknown code, so it does not switch the click off while a
    // title or page is there. For a player ad, "play_ad_show" 7 with "zt_id" 12 gives vod; with
    // "zt_id" 0 and a page it gives web. A known code is taken without looking at its target: 4
    // gives vod even when the title id is 0, so code that opens the title has to expect 0.
    const JumpType carried = AdTypes::jumpTypeFromValue(integer(o, key));
    if (carried != JumpType::none)
        return carried;
    if (integer(o, titleKey) != 0)
        return JumpType::vod;
    return optString(o, pageKey) ? JumpType::web : JumpType::none;
}

// The two jump readers differ just in the keys they pass to jumpOf. The key texts are static so
// that they are built once, on the first call, and not for each decoded ad.
JumpType playAdJump(const rules::Members& o, const QString& key) {
    static const QString title = QStringLiteral("zt_id");
    static const QString page = QStringLiteral("play_ad_web");
    return jumpOf(o, key, title, page);
}

JumpType activityAdJump(const rules::Members& o, const QString& key) {
    static const QString title = QStringLiteral("vod_id");
    static const QString page = QStringLiteral("web_url");
    return jumpOf(o, key, title, page);
}

// AdTypes::code is overloaded, so its bare name does not say which function a table row means.
// These small wrappers pick the overload and turn the result into a JSON value.
QJsonValue mediaCode(AdMediaType type) {
    return AdTypes::code(type);
}
QJsonValue jumpCode(JumpType type) {
    return AdTypes::code(type);
}
// Activity ads are written with the name where player ads are written with the number: vod becomes
// "vod" here and 4 through jumpCode.
QJsonValue jumpName(JumpType type) {
    return AdTypes::name(type);
}

// The rows differ in member type, hence a tuple and not an array. The media type and the jump are
// stored as resolved, not as received: an ad with "play_ad_type" 2 and just a clip reads as video
// and is written back with 1.
const auto playAdFields = std::tuple{
    field("id", "id", &PlayAd::id, integer),
    field("play_ad_type", "adMediaType", &PlayAd::adMediaType, playAdMediaType, mediaCode),
    field("play_ad_url", "adUrl", &PlayAd::adUrl, httpUrl),
    field("vod_url", "vodUrl", &PlayAd::vodUrl, httpUrl),
    field("count_down_time", "countDownTime", &PlayAd::countDownTime, integer),
    field("play_ad_show", "jumpType", &PlayAd::jumpType, playAdJump, jumpCode),
    field("zt_id", "ztId", &PlayAd::ztId, integer),
    field("play_ad_web", "webUrl", &PlayAd::webUrl, optString),
    field("show_one_begin", "showOneBegin", &PlayAd::showOneBegin, nonZero),
    field("show_num", "showNum", &PlayAd::showNum, nonZero),
};

// "vod_id" and "web_url" are used twice, for their own members and by activityAdJump when
// "jump_type" has no known code. With "jump_type" 0 and "vod_id" 88, the ad gets jumpType vod and
// vodId 88.
const auto activityAdFields = std::tuple{
    field("id", "id", &ActivityAd::id, integer),
    field("activity_name", "activityName", &ActivityAd::activityName, optString),
    field("activity_pic", "activityPic", &ActivityAd::activityPic, picture(optString)),
    field("ad_duration", "countDownTime", &ActivityAd::countDownTime, integer),
    field("jump_type", "jumpType", &ActivityAd::jumpType, activityAdJump, jumpName),
    field("web_url", "webUrl", &ActivityAd::webUrl, optString),
    field("vod_id", "vodId", &ActivityAd::vodId, integer),
    field("show_num", "showNum", &ActivityAd::showNum, nonZero),
};

// A reader has to yield its member's type. Here "count_down_time", "id" and "order_num" are texts,
// although the player ads carry the first two as integers; "type" is the one integer of this
// record.
const auto adInfoFields = std::tuple{
    field("pid", "pid", &ADInfo::pid, optStringKeepEmpty),
    field("type", "type", &ADInfo::type, optStrictInteger),
    field("ad_pic", "adPic", &ADInfo::adPic, picture(optStringKeepEmpty)),
    field("ios_url", "iosUrl", &ADInfo::iosUrl, optStringKeepEmpty),
    field("android_url", "androidUrl", &ADInfo::androidUrl, optStringKeepEmpty),
    field("order_num", "orderNum", &ADInfo::orderNum, optStringKeepEmpty),
    field("id", "id", &ADInfo::id, optStringKeepEmpty),
    field("phone_type", "phoneType", &ADInfo::phoneType, optStringKeepEmpty),
    field("target_users", "targetUsers", &ADInfo::targetUsers, optStringKeepEmpty),
    field("count_down_time", "countDownTime", &ADInfo::countDownTime, optStringKeepEmpty),
    field("extra", "extra", &ADInfo::extra, optStringKeepEmpty),
    field("version_min", "versionMin", &ADInfo::versionMin, optStringKeepEmpty),
    field("version_max", "versionMax", &ADInfo::versionMax, optStringKeepEmpty),
    field("ad_location", "adLocation", &ADInfo::adLocation, optStringKeepEmpty),
    field("web_url", "webUrl", &ADInfo::webUrl, optStringKeepEmpty),
};

// This table also drives VideoSideData::toString, so adding, renaming or moving a row changes the
// log line too. "play_ad_type" and "play_ad_show" stay plain optional numbers here and are not
// resolved into the enumerations.
const auto videoSideFields = std::tuple{
    field("id", "id", &VideoSideData::id, optStrictInteger),
    field("play_ad_type", "playAdType", &VideoSideData::playAdType, optStrictInteger),
    field("play_ad_location", "playAdLocation", &VideoSideData::playAdLocation, optStrictInteger),
    field("play_ad_show", "playAdShow", &VideoSideData::playAdShow, optStrictInteger),
    field("play_ad_title", "playAdTitle", &VideoSideData::playAdTitle, optStringKeepEmpty),
    field("play_ad_url", "playAdUrl", &VideoSideData::playAdUrl, picture(optStringKeepEmpty)),
    field("play_show_title", "playShowTitle", &VideoSideData::playShowTitle, optStringKeepEmpty),
    field("play_ad_web", "playAdWeb", &VideoSideData::playAdWeb, optStringKeepEmpty),
    field("ios_url", "iosUrl", &VideoSideData::iosUrl, optStringKeepEmpty),
    field("android_url", "androidUrl", &VideoSideData::androidUrl, optStringKeepEmpty),
    field("play_ad_status", "playAdStatus", &VideoSideData::playAdStatus, optStrictInteger),
    field("show_one_begin", "showOneBegin", &VideoSideData::showOneBegin, optStrictInteger),
    field("show_one_end", "showOneEnd", &VideoSideData::showOneEnd, optStrictInteger),
    field("del_flag", "delFlag", &VideoSideData::delFlag, optStrictInteger),
    field("phone_type", "phoneType", &VideoSideData::phoneType, optStrictInteger),
    field("target_users", "targetUsers", &VideoSideData::targetUsers, optStrictInteger),
    field("count_down_time", "countDownTime", &VideoSideData::countDownTime, optStrictInteger),
    field("close_continue_time", "closeContinueTime", &VideoSideData::closeContinueTime, optStrictInteger),
    field("is_vip_close_continue", "isVipCloseContinue", &VideoSideData::isVipCloseContinue,
          optStrictInteger),
    field("extra", "extra", &VideoSideData::extra, optStringKeepEmpty),
    field("type", "type", &VideoSideData::type, optStrictInteger),
};

} // namespace

// ---- the enumerations' carried values ------------------------------------------------------------

int AdTypes::code(AdMediaType type) {
    // The codes are not the enumerators' positions: video is 0 in the enumeration but 1 here, and
    // none is 2 there but 0 here. A cast cannot replace this switch.
    switch (type) {
    case AdMediaType::video:
        return 1;
    case AdMediaType::image:
        return 2;
    case AdMediaType::none:
        break;
    }
    return 0;
}

int AdTypes::code(JumpType type) {
    // The codes have to stay distinct, since jumpTypeFromValue returns the first type whose code
    // matches.
    switch (type) {
    case JumpType::web:
        return 2;
    case JumpType::vod:
        return 4;
    case JumpType::history:
        return 101;
    case JumpType::invite:
        return 102;
    case JumpType::about:
        return 103;
    case JumpType::none:
        break;
    }
    return 0;
}

JumpType AdTypes::jumpTypeFromValue(qint64 code) {
    // Searching through code() keeps the numbers in one place for both directions: 102 passes web,
    // vod and history and stops at invite, while 3 matches nothing and ends as none. The
    // comparison is done in 64 bits, so 4294967298 is not mistaken for 2.
    for (const JumpType type : kJumpTypes) {
        if (AdTypes::code(type) == code)
            return type;
    }
    return JumpType::none;
}

QString AdTypes::name(JumpType type) {
    // These words go into both the log text, after "JumpType.", and the written activity ads, so
    // rewording one alters both.
    switch (type) {
    case JumpType::web:
        return QStringLiteral("web");
    case JumpType::vod:
        return QStringLiteral("vod");
    case JumpType::history:
        return QStringLiteral("history");
    case JumpType::invite:
        return QStringLiteral("invite");
    case JumpType::about:
        return QStringLiteral("about");
    case JumpType::none:
        break;
    }
    return QStringLiteral("none");
}

// Analytics values, matched by the reports as they are: never translated.
QString AdTypes::locationText(PlayAdType type) {
    switch (type) {
    case PlayAdType::popup:
        return QStringLiteral("播放详情页/弹窗广告");
    case PlayAdType::preRoll:
        return QStringLiteral("播放详情页/片头广告");
    case PlayAdType::resume:
        return QStringLiteral("播放详情页/恢复播放广告");
    case PlayAdType::times:
        return QStringLiteral("播放详情页/定时视频广告");
    case PlayAdType::none:
        break;
    }
    return QStringLiteral("无广告");
}

QString AdTypes::activityLocationText() {
    return QStringLiteral("APP启动/插屏广告");
}

// ---- the records ---------------------------------------------------------------------------------

VESNOR_RECORD_READ(PlayAd, playAdFields)
QJsonObject PlayAd::toJson() const {
    return record::write(*this, playAdFields);
}
VESNOR_RECORD_ORDERED(PlayAd, playAdFields)
// The log form names the clip before the picture, unlike the written form.
QString PlayAd::toString() const {
    // The lines are listed by hand, so a member added to playAdFields stays out of the log until
    // it gets a line here.
    TextForm form("PlayAd");
    form.field("id", id);
    form.field("adMediaType", enumText(adMediaType));
    form.field("vodUrl", vodUrl);
    form.field("adUrl", adUrl);
    form.field("countDownTime", countDownTime);
    form.field("jumpType", enumText(jumpType));
    form.field("ztId", ztId);
    form.field("webUrl", webUrl);
    form.field("showOneBegin", showOneBegin);
    form.field("showNum", showNum);
    return form.done();
}

VESNOR_RECORD_READ(ActivityAd, activityAdFields)
QJsonObject ActivityAd::toJson() const {
    return record::write(*this, activityAdFields);
}
VESNOR_RECORD_ORDERED(ActivityAd, activityAdFields)
QString ActivityAd::toString() const {
    // jumpType goes through enumText, so the log shows "JumpType.vod" where toJson writes "vod".
    TextForm form("ActivityAd");
    form.field("id", id);
    form.field("activityName", activityName);
    form.field("activityPic", activityPic);
    form.field("countDownTime", countDownTime);
    form.field("jumpType", enumText(jumpType));
    form.field("webUrl", webUrl);
    form.field("vodId", vodId);
    form.field("showNum", showNum);
    return form.done();
}

// ADInfo holds no enumerations and needs no special log layout, so it uses this macro, while the
// three other records spell out toJson and toString themselves.
VESNOR_RECORD(ADInfo, adInfoFields)
VESNOR_RECORD_ORDERED(ADInfo, adInfoFields)

VESNOR_RECORD_READ(VideoSideData, videoSideFields)
QJsonObject VideoSideData::toJson() const {
    return record::write(*this, videoSideFields);
}
VESNOR_RECORD_ORDERED(VideoSideData, videoSideFields)
// The log form the side ads have always had: no space after the separating commas.
QString VideoSideData::toString() const {
    QString text = QStringLiteral("VideoSideData(");
    bool first = true;
    // The fold over the comma operator runs the rows from left to right, so the text follows the
    // table's order. The first row adds no comma and then clears the flag; from the second row on,
    // each piece starts with one.
    std::apply(
        [&](const auto&... f) {
            ((text += (first ? QString() : QStringLiteral(",")) + QLatin1String(f.name) +
                      QStringLiteral(": ") + show(this->*(f.member)),
              first = false),
             ...);
        },
        videoSideFields);
    return text + QLatin1Char(')');
}

} // namespace vesnor
