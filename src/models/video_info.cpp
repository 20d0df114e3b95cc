#include "models/video_info.h"

#include "models/json_read.h"
#include "models/json_rules.h"
#include "utils/parse_utils.h"

namespace vesnor {

using json::optInt;
using json::optString;
using rules::OrderedObject;

namespace {

// The default address arrives either as a text or wrapped in an object of the same key; any other
// shape carries no address.
std::optional<QString> defaultPlayUrlOf(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isObject()) {
        const QJsonValue inner = v.toObject().value(QStringLiteral("default_play_url"));
        if (inner.isString())
            return inner.toString();
    }
    return std::nullopt;
}

// A JSON integer as it is; any other value through its decimal text form.
std::optional<qint64> looseIntegerOf(const QJsonValue& v) {
    if (rules::isAbsent(v))
        return std::nullopt;
    if (rules::isJsonInteger(v))
        return v.toInteger();
    bool ok = false;
    const qint64 parsed = ParseUtils::textForm(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

} // namespace

// ---- VodUploader ---------------------------------------------------------------------------------

VodUploader VodUploader::fromJson(const QJsonObject& o) {
    VodUploader r;
    r.username = optString(o, QStringLiteral("username"));
    r.pic = optString(o, QStringLiteral("pic"));
    r.vip = optInt(o, QStringLiteral("vip"));
    return r;
}

OrderedObject VodUploader::toOrdered() const {
    return OrderedObject().add("username", username).add("pic", pic).add("vip", vip);
}

QJsonObject VodUploader::toJson() const {
    return toOrdered().toObject();
}

QByteArray VodUploader::toJsonText() const {
    return toOrdered().toText();
}

QString VodUploader::toString() const {
    return rules::TextForm("VodUploader")
        .field("username", username)
        .field("pic", pic)
        .field("vip", vip)
        .done();
}

size_t qHash(const VodUploader& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.username, r.pic, r.vip);
}

// ---- VodInfo -------------------------------------------------------------------------------------

VodInfo VodInfo::fromJson(const QJsonObject& o) {
    VodInfo r;
    r.vodTitle = optString(o, QStringLiteral("vod_title"));
    r.vodId = optString(o, QStringLiteral("vod_id"));
    r.vodYear = optString(o, QStringLiteral("vod_year"));
    r.vodName = optString(o, QStringLiteral("vod_name"));
    r.vodScroe = optString(o, QStringLiteral("vod_scroe"));
    r.vodAddtime = optString(o, QStringLiteral("vod_addtime"));
    r.vodArea = optString(o, QStringLiteral("vod_area"));
    r.vodActor = optString(o, QStringLiteral("vod_actor"));
    r.vodDirector = optString(o, QStringLiteral("vod_director"));
    r.vodDuration = optInt(o, QStringLiteral("vod_duration"));
    r.vodDoubanName = optString(o, QStringLiteral("vod_douban_name"));
    r.pic = optString(o, QStringLiteral("pic"));
    r.cid = optString(o, QStringLiteral("cid"));
    r.tId = optString(o, QStringLiteral("t_id"));
    r.videoTag = rules::textList(o, QStringLiteral("videoTag"));
    r.vodContinu = optString(o, QStringLiteral("vod_continu"));
    r.vodTotal = optString(o, QStringLiteral("vod_total"));
    r.vodUseContent = optString(o, QStringLiteral("vod_use_content"));
    r.defaultPlayName = optString(o, QStringLiteral("default_play_name"));
    r.defaultPlayUrl = defaultPlayUrlOf(o.value(QStringLiteral("default_play_url")));
    // An empty preview address means there is no preview.
    r.previewPlayUrl = rules::optString(o, QStringLiteral("pre_video"));
    const QJsonValue uploader = o.value(QStringLiteral("uploader"));
    if (uploader.isObject())
        r.uploader = VodUploader::fromJson(uploader.toObject());
    return r;
}

OrderedObject VodInfo::toOrdered() const {
    return OrderedObject()
        .add("vod_title", vodTitle)
        .add("vod_id", vodId)
        .add("vod_year", vodYear)
        .add("vod_name", vodName)
        .add("vod_scroe", vodScroe)
        .add("vod_addtime", vodAddtime)
        .add("vod_area", vodArea)
        .add("vod_actor", vodActor)
        .add("vod_director", vodDirector)
        .add("vod_duration", vodDuration)
        .add("vod_douban_name", vodDoubanName)
        .add("pic", pic)
        .add("cid", cid)
        .add("t_id", tId)
        .add("videoTag", videoTag)
        .add("vod_continu", vodContinu)
        .add("vod_total", vodTotal)
        .add("vod_use_content", vodUseContent)
        .add("default_play_name", defaultPlayName)
        .add("default_play_url", defaultPlayUrl)
        .add("pre_video", previewPlayUrl)
        .add("uploader", rules::orderedOpt(uploader));
}

QJsonObject VodInfo::toJson() const {
    return toOrdered().toObject();
}

QByteArray VodInfo::toJsonText() const {
    return toOrdered().toText();
}

QString VodInfo::toString() const {
    return rules::TextForm("VodInfo")
        .field("vodTitle", vodTitle)
        .field("vodId", vodId)
        .field("vodYear", vodYear)
        .field("vodName", vodName)
        .field("vodScroe", vodScroe)
        .field("vodAddtime", vodAddtime)
        .field("vodArea", vodArea)
        .field("vodActor", vodActor)
        .field("vodDirector", vodDirector)
        .field("vodDuration", vodDuration)
        .field("vodDoubanName", vodDoubanName)
        .field("pic", pic)
        .field("cid", cid)
        .field("tId", tId)
        .field("videoTag", videoTag)
        .field("vodContinu", vodContinu)
        .field("vodTotal", vodTotal)
        .field("vodUseContent", vodUseContent)
        .field("defaultPlayName", defaultPlayName)
        .field("defaultPlayUrl", defaultPlayUrl)
        .field("previewPlayUrl", previewPlayUrl)
        .field("uploader", uploader)
        .done();
}

size_t qHash(const VodInfo& r, size_t seed) noexcept {
    seed = rules::hashFields(seed, r.vodTitle, r.vodId, r.vodYear, r.vodName, r.vodScroe, r.vodAddtime,
                             r.vodArea, r.vodActor, r.vodDirector, r.vodDuration, r.vodDoubanName);
    return rules::hashFields(seed, r.pic, r.cid, r.tId, r.videoTag, r.vodContinu, r.vodTotal, r.vodUseContent,
                             r.defaultPlayName, r.defaultPlayUrl, r.previewPlayUrl, r.uploader);
}

// ---- RecommendVod --------------------------------------------------------------------------------

RecommendVod RecommendVod::fromJson(const QJsonObject& o) {
    RecommendVod r;
    r.vodType = optString(o, QStringLiteral("vod_type"));
    r.vodId = optString(o, QStringLiteral("vod_id"));
    r.vodName = optString(o, QStringLiteral("vod_name"));
    r.vodPic = optString(o, QStringLiteral("vod_pic"));
    r.vodScroe = optString(o, QStringLiteral("vod_scroe"));
    r.vodContinu = optString(o, QStringLiteral("vod_continu"));
    r.dTotal = optString(o, QStringLiteral("d_total"));
    r.isEnd = rules::optBool(o, QStringLiteral("is_end"));
    r.tId = looseIntegerOf(o.value(QStringLiteral("t_id")));
    return r;
}

OrderedObject RecommendVod::toOrdered() const {
    return OrderedObject()
        .add("vod_type", vodType)
        .add("vod_id", vodId)
        .add("vod_name", vodName)
        .add("vod_pic", vodPic)
        .add("vod_scroe", vodScroe)
        .add("vod_continu", vodContinu)
        .add("d_total", dTotal)
        .add("is_end", isEnd)
        .add("t_id", tId);
}

QJsonObject RecommendVod::toJson() const {
    return toOrdered().toObject();
}

QByteArray RecommendVod::toJsonText() const {
    return toOrdered().toText();
}

QString RecommendVod::toString() const {
    return rules::TextForm("RecommendVod")
        .field("vodType", vodType)
        .field("vodId", vodId)
        .field("vodName", vodName)
        .field("vodPic", vodPic)
        .field("vodScroe", vodScroe)
        .field("vodContinu", vodContinu)
        .field("dTotal", dTotal)
        .field("isEnd", isEnd)
        .field("tId", tId)
        .done();
}

size_t qHash(const RecommendVod& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.vodType, r.vodId, r.vodName, r.vodPic, r.vodScroe, r.vodContinu,
                             r.dTotal, r.isEnd, r.tId);
}

// ---- VideoInfo -----------------------------------------------------------------------------------

VideoInfo VideoInfo::fromJson(const QJsonObject& o) {
    VideoInfo r;
    r.vodInfo = rules::optRecord<VodInfo>(o, QStringLiteral("vodInfo"));
    r.recommendVod = rules::list<RecommendVod>(o, QStringLiteral("recommendVod"));
    return r;
}

OrderedObject VideoInfo::toOrdered() const {
    return OrderedObject()
        .add("vodInfo", rules::orderedOpt(vodInfo))
        .add("recommendVod", rules::orderedList(recommendVod));
}

QJsonObject VideoInfo::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoInfo::toJsonText() const {
    return toOrdered().toText();
}

QString VideoInfo::toString() const {
    return rules::TextForm("VideoInfo").field("vodInfo", vodInfo).field("recommendVod", recommendVod).done();
}

size_t qHash(const VideoInfo& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.vodInfo, r.recommendVod);
}

} // namespace vesnor
