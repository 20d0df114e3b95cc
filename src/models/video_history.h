#pragma once

#include "models/record_declare.h"

#include "models/video_info.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// One local watch-history record, one per title and episode; the player resumes from its position.
// The list of them is stored as a JSON array of the written forms.
struct VideoHistory {
    // Longer than any video lasts (a thousand hours); positions from outside are kept within it.
    static constexpr qint64 kMaxPositionSeconds = 1000LL * 3600;

    std::optional<VodInfo> vodInfo;         // the title as it was when watched
    std::optional<qint64> vurlId;           // episode id
    std::optional<QString> vurlName;        // episode name
    std::optional<QDateTime> lastWatchTime; // local time of the last update
    std::optional<qint64> playPosition;     // whole seconds
    std::optional<QDateTime> saveTime;      // local time the record was first made

    // What copyWith may replace besides lastWatchTime; an unset field keeps the old value.
    struct Changes {
        std::optional<VodInfo> vodInfo{};
        std::optional<qint64> vurlId{};
        std::optional<QString> vurlName{};
        std::optional<qint64> playPosition{};
    };

    // Throws DecodeError on a wrong member type, also for a time that is not a readable date and time.
    static VideoHistory fromJson(const QJsonObject& json);
    static VideoHistory fromMembers(const ::vesnor::rules::Members& members);
    // A new record with lastWatchTime replaced and the given changes; saveTime is not carried over.
    [[nodiscard]] VideoHistory copyWith(const QDateTime& lastWatchTime, const Changes& changes) const;
    [[nodiscard]] VideoHistory copyWith(const QDateTime& lastWatchTime) const;
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    // Times as local "yyyy-MM-dd HH:mm:ss.ffffff".
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const;
    bool operator==(const VideoHistory&) const = default;

    // The stored list: all records or a DecodeError (bad JSON, not a list, a bad element).
    [[nodiscard]] static QList<VideoHistory> listFromJsonText(const QByteArray& text);
    [[nodiscard]] static QByteArray listToJsonText(const QList<VideoHistory>& list);
    // The same text as a QString, as the preference store keeps it.
    [[nodiscard]] static QString listToJsonString(const QList<VideoHistory>& list);

    // The stored time form, and its reading (also ISO 8601 with "T" and a zone; nullopt when unreadable).
    [[nodiscard]] static QString timeText(const QDateTime& time);
    [[nodiscard]] static std::optional<QDateTime> parseTime(const QString& text);
};

[[nodiscard]] size_t qHash(const VideoHistory& record, size_t seed = 0) noexcept;

} // namespace vesnor
