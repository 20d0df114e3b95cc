#include "models/video_history.h"

#include "models/json_read.h"
#include "models/json_rules.h"

#include <QRegularExpression>

namespace vesnor {

using rules::OrderedObject;

namespace {

std::optional<QDateTime> timeOf(const QJsonObject& o, const QString& key) {
    const auto text = json::optString(o, key);
    if (!text)
        return std::nullopt;
    auto time = VideoHistory::parseTime(*text);
    if (!time)
        throw DecodeError(QStringLiteral("\"%1\" is not a date and time").arg(key));
    return time;
}

QJsonValue timeValue(const std::optional<QDateTime>& time) {
    return time ? QJsonValue(VideoHistory::timeText(*time)) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString VideoHistory::timeText(const QDateTime& time) {
    // Microseconds in the text; a QDateTime holds milliseconds, so the last three digits are zero.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("000");
}

std::optional<QDateTime> VideoHistory::parseTime(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
                       R"(\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        offset = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
        if (zone.startsWith(QLatin1Char('-')))
            offset = -offset;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

VideoHistory VideoHistory::fromJson(const QJsonObject& o) {
    VideoHistory r;
    r.vodInfo = rules::optRecord<VodInfo>(o, QStringLiteral("vodInfo"));
    r.vurlId = json::optInt(o, QStringLiteral("vurlId"));
    r.vurlName = json::optString(o, QStringLiteral("vurlName"));
    r.lastWatchTime = timeOf(o, QStringLiteral("lastWatchTime"));
    r.playPosition = json::optInt(o, QStringLiteral("playPosition"));
    r.saveTime = timeOf(o, QStringLiteral("saveTime"));
    return r;
}

VideoHistory VideoHistory::copyWith(const QDateTime& newLastWatchTime, const Changes& changes) const {
    VideoHistory r;
    r.vodInfo = changes.vodInfo ? changes.vodInfo : vodInfo;
    r.vurlId = changes.vurlId ? changes.vurlId : vurlId;
    r.vurlName = changes.vurlName ? changes.vurlName : vurlName;
    r.lastWatchTime = newLastWatchTime;
    r.playPosition = changes.playPosition ? changes.playPosition : playPosition;
    return r;
}

VideoHistory VideoHistory::copyWith(const QDateTime& newLastWatchTime) const {
    return copyWith(newLastWatchTime, Changes{});
}

OrderedObject VideoHistory::toOrdered() const {
    return OrderedObject()
        .add("vodInfo", rules::orderedOpt(vodInfo))
        .add("vurlId", vurlId)
        .add("vurlName", vurlName)
        .add("lastWatchTime", timeValue(lastWatchTime))
        .add("playPosition", playPosition)
        .add("saveTime", timeValue(saveTime));
}

QJsonObject VideoHistory::toJson() const {
    return toOrdered().toObject();
}

QByteArray VideoHistory::toJsonText() const {
    return toOrdered().toText();
}

QString VideoHistory::toString() const {
    return rules::TextForm("VideoHistory")
        .field("vodInfo", vodInfo)
        .field("vurlId", vurlId)
        .field("vurlName", vurlName)
        .field("lastWatchTime", lastWatchTime)
        .field("playPosition", playPosition)
        .field("saveTime", saveTime)
        .done();
}

QList<VideoHistory> VideoHistory::listFromJsonText(const QByteArray& text) {
    return rules::listFromJsonText<VideoHistory>(text);
}

QByteArray VideoHistory::listToJsonText(const QList<VideoHistory>& list) {
    return rules::listToJsonText(list);
}

size_t qHash(const VideoHistory& r, size_t seed) noexcept {
    return rules::hashFields(seed, r.vodInfo, r.vurlId, r.vurlName, r.lastWatchTime, r.playPosition,
                             r.saveTime);
}

} // namespace vesnor
