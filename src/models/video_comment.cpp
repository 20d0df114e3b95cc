#include "models/video_comment.h"

#include "models/json_read.h"
#include "models/json_rules.h"

namespace vesnor {

using json::optString;
using rules::OrderedObject;

// ---- VideoCommentUser ----------------------------------------------------------------------------

VideoCommentUser VideoCommentUser::fromJson(const QJsonObject& o) {
    VideoCommentUser r;
    r.id = optString(o, QStringLiteral("id"));
    r.username = optString(o, QStringLiteral("username"));
    r.vip = optString(o, QStringLiteral("vip"));
    r.vipTime = optString(o, QStringLiteral("vip_time"));
    r.pic = optString(o, QStringLiteral("pic"));
    return r;
}

OrderedObject VideoCommentUser::toOrdered() const {
    return OrderedObject()
        .add("id", id)
        .add("username", username)
        .add("vip", vip)
        .add("vip_time", vipTime)
        .add("pic", pic);
}

QJsonObject VideoCommentUser::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoCommentUser::toJsonText() const {
    return toOrdered().toText();
}

QString VideoCommentUser::toString() const {
    return rules::TextForm("AppUser")
        .field("id", id)
        .field("username", username)
        .field("vip", vip)
        .field("vipTime", vipTime)
        .field("pic", pic)
        .done();
}

QString VideoCommentUser::formatUserName() const {
    if (!username || username->isEmpty())
        return {};
    // Counted in characters, not UTF-16 units, so a masked name never ends in half a character.
    const QList<uint> chars = username->toUcs4();
    const qsizetype n = chars.size();
    auto part = [&chars](qsizetype from, qsizetype count) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + from, count);
    };
    const QString stars = QStringLiteral("*");
    if (n == 1)
        return part(0, 1) + stars;
    if (n <= 4)
        return part(0, 2) + stars.repeated(n - 2);
    return part(0, 3) + stars.repeated(n - 5) + part(n - 2, 2);
}

size_t qHash(const VideoCommentUser& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.id, r.username, r.vip, r.vipTime, r.pic);
}

// ---- VideoCommentList ----------------------------------------------------------------------------

VideoCommentList VideoCommentList::fromJson(const QJsonObject& o) {
    VideoCommentList r;
    r.id = optString(o, QStringLiteral("id"));
    r.vodId = optString(o, QStringLiteral("vod_id"));
    r.content = optString(o, QStringLiteral("content"));
    r.appUser = rules::optRecord<VideoCommentUser>(o, QStringLiteral("app_user"));
    r.like = optString(o, QStringLiteral("like"));
    r.dislike = optString(o, QStringLiteral("dislike"));
    r.number = optString(o, QStringLiteral("number"));
    r.addTime = optString(o, QStringLiteral("add_time"));
    r.addDate = optString(o, QStringLiteral("add_date"));
    r.addDatetime = optString(o, QStringLiteral("add_datetime"));
    return r;
}

OrderedObject VideoCommentList::toOrdered() const {
    return OrderedObject()
        .add("id", id)
        .add("vod_id", vodId)
        .add("content", content)
        .add("app_user", rules::orderedOpt(appUser))
        .add("like", like)
        .add("dislike", dislike)
        .add("number", number)
        .add("add_time", addTime)
        .add("add_date", addDate)
        .add("add_datetime", addDatetime);
}

QJsonObject VideoCommentList::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoCommentList::toJsonText() const {
    return toOrdered().toText();
}

QString VideoCommentList::toString() const {
    return rules::TextForm("List")
        .field("id", id)
        .field("vodId", vodId)
        .field("content", content)
        .field("appUser", appUser)
        .field("like", like)
        .field("dislike", dislike)
        .field("number", number)
        .field("addTime", addTime)
        .field("addDate", addDate)
        .field("addDatetime", addDatetime)
        .done();
}

size_t qHash(const VideoCommentList& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.id, r.vodId, r.content, r.appUser, r.like, r.dislike, r.number,
                             r.addTime, r.addDate, r.addDatetime);
}

// ---- VideoComment --------------------------------------------------------------------------------

VideoComment VideoComment::fromJson(const QJsonObject& o) {
    VideoComment r;
    r.list = rules::list<VideoCommentList>(o, QStringLiteral("list"));
    r.total = json::optInt(o, QStringLiteral("total")).value_or(0);
    return r;
}

OrderedObject VideoComment::toOrdered() const {
    return OrderedObject().add("list", rules::orderedList(list)).add("total", QJsonValue(total));
}

QJsonObject VideoComment::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoComment::toJsonText() const {
    return toOrdered().toText();
}

QString VideoComment::toString() const {
    return rules::TextForm("VideoComment").field("list", list).field("total", total).done();
}

size_t qHash(const VideoComment& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.total, static_cast<qint64>(r.list.size()));
}

} // namespace vesnor
