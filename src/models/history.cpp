#include "models/history.h"

#include "models/json_read.h"
#include "models/json_rules.h"

namespace vesnor {

using json::optInt;
using json::optString;
using rules::OrderedObject;

// ---- HistoryVodSummary ---------------------------------------------------------------------------

HistoryVodSummary HistoryVodSummary::fromJson(const QJsonObject& o) {
    HistoryVodSummary r;
    r.vodId = optInt(o, QStringLiteral("d_id"));
    r.vodName = optString(o, QStringLiteral("d_name"));
    r.vodPic = optString(o, QStringLiteral("vod_pic"));
    r.vodScore = optString(o, QStringLiteral("vod_score"));
    r.vodContinu = optInt(o, QStringLiteral("vod_continu"));
    r.newContinue = optString(o, QStringLiteral("new_continue"));
    return r;
}

OrderedObject HistoryVodSummary::toOrdered() const {
    return OrderedObject()
        .add("d_id", vodId)
        .add("d_name", vodName)
        .add("vod_pic", vodPic)
        .add("vod_score", vodScore)
        .add("vod_continu", vodContinu)
        .add("new_continue", newContinue);
}

QJsonObject HistoryVodSummary::toJson() const {
    return toOrdered().toObject();
}

QByteArray HistoryVodSummary::toJsonText() const {
    return toOrdered().toText();
}

QString HistoryVodSummary::toString() const {
    return rules::TextForm("HistoryVodSummary")
        .field("vodId", vodId)
        .field("vodName", vodName)
        .field("vodPic", vodPic)
        .field("vodScore", vodScore)
        .field("vodContinu", vodContinu)
        .field("newContinue", newContinue)
        .done();
}

size_t qHash(const HistoryVodSummary& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.vodId, r.vodName, r.vodPic, r.vodScore, r.vodContinu, r.newContinue);
}

// ---- History -------------------------------------------------------------------------------------

History History::fromJson(const QJsonObject& o) {
    History r;
    r.id = optString(o, QStringLiteral("id"));
    r.vodId = optString(o, QStringLiteral("vod_id"));
    r.vodName = optString(o, QStringLiteral("vod_name"));
    r.vodPic = optString(o, QStringLiteral("vod_pic"));
    r.vodType = optInt(o, QStringLiteral("vod_type"));
    r.playTitle = optString(o, QStringLiteral("play_title"));
    r.playUrl = optString(o, QStringLiteral("play_url"));
    r.playDegree = optString(o, QStringLiteral("play_degree"));
    r.nowtime = optString(o, QStringLiteral("nowtime"));
    r.episode = optString(o, QStringLiteral("episode"));
    r.totaltime = optString(o, QStringLiteral("totaltime"));
    r.tId = optString(o, QStringLiteral("t_id"));
    r.vurlId = optInt(o, QStringLiteral("vurl_id"));
    r.vodSummary = rules::optRecord<HistoryVodSummary>(o, QStringLiteral("vod"));
    return r;
}

OrderedObject History::toOrdered() const {
    return OrderedObject()
        .add("id", id)
        .add("vod_id", vodId)
        .add("vod_name", vodName)
        .add("vod_pic", vodPic)
        .add("vod_type", vodType)
        .add("play_title", playTitle)
        .add("play_url", playUrl)
        .add("play_degree", playDegree)
        .add("nowtime", nowtime)
        .add("episode", episode)
        .add("totaltime", totaltime)
        .add("t_id", tId)
        .add("vurl_id", vurlId)
        .add("vod", rules::orderedOpt(vodSummary));
}

QJsonObject History::toJson() const {
    return toOrdered().toObject();
}

QByteArray History::toJsonText() const {
    return toOrdered().toText();
}

QString History::toString() const {
    return rules::TextForm("History")
        .field("id", id)
        .field("vodId", vodId)
        .field("vodName", vodName)
        .field("vodPic", vodPic)
        .field("vodType", vodType)
        .field("playTitle", playTitle)
        .field("playUrl", playUrl)
        .field("playDegree", playDegree)
        .field("nowtime", nowtime)
        .field("episode", episode)
        .field("totaltime", totaltime)
        .field("tId", tId)
        .field("vurlId", vurlId)
        .field("vodSummary", vodSummary)
        .done();
}

std::optional<QString> History::nowTimeStr() const {
    if (!nowtime)
        return std::nullopt;
    bool ok = false;
    const qint64 s = nowtime->trimmed().toLongLong(&ok);
    // A negative position is no position; showing it would give nonsense such as "00:-5".
    if (!ok || s < 0)
        return std::nullopt;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString minutesSeconds = two((s % 3600) / 60) + QLatin1Char(':') + two(s % 60);
    return s < 3600 ? minutesSeconds : two(s / 3600) + QLatin1Char(':') + minutesSeconds;
}

size_t qHash(const History& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.id, r.vodId, r.vodName, r.vodPic, r.vodType, r.playTitle, r.playUrl,
                             r.playDegree, r.nowtime, r.episode, r.totaltime, r.tId, r.vurlId, r.vodSummary);
}

} // namespace vesnor
