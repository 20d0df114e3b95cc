#pragma once

#include "models/record_declare.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace vesnor {

namespace rules {
class OrderedObject;
}

// One resolution of an episode; the chosen resolution is remembered by its id.
struct VideoPlayUrlResource {
    std::optional<qint64> id;
    std::optional<QString> resolution; // label in the resolution menu
    std::optional<QString> url;
    std::optional<QString> name;

    VESNOR_STORED_RECORD_DECLARE(VideoPlayUrlResource)
};

// The per-episode detail ("/Resource/VurlDetail/showOne"): mainly the skip points. It is read with the
// backend's keys and written with camel-case ones; the written form is never read back.
struct VideoPlayUrlDetail {
    std::optional<QString> id;
    std::optional<QString> vurlId; // a text in this record
    std::optional<QString> state;
    std::optional<QString> vip;
    std::optional<QString> url;
    std::optional<QString> type;
    std::optional<QString> isNeedVip;
    bool enableCustomOpeningEnding = false; // "show_start_end_button", required
    // 1: startAt/endAt are the episode's own skip points; 2: they are the viewer's saved points for the
    // whole title; anything else: no skip points.
    std::optional<qint64> timeSource;
    std::chrono::seconds startAt{0}; // where the opening ends
    std::chrono::seconds endAt{0};   // where the ending starts

    // Throws DecodeError, also when "show_start_end_button" is not a boolean.
    VESNOR_STORED_RECORD_DECLARE(VideoPlayUrlDetail)
};

// One episode (one play address).
struct VideoPlayUrls {
    std::optional<QString> name;  // the key by which history records name an episode
    std::optional<qint64> vurlId; // 0 is the synthetic preview entry
    std::optional<qint64> sort;   // the server's order key; the list order is what counts
    std::optional<QString> resolution;
    std::optional<bool> isApp;
    std::optional<QString> url;               // used when the episode has no resolutions
    QList<VideoPlayUrlResource> resources;    // filled in later
    std::optional<VideoPlayUrlDetail> detail; // filled in later

    // The fields copyWith may replace; an unset one keeps the old value.
    struct Changes {
        std::optional<QList<VideoPlayUrlResource>> resources{};
        std::optional<VideoPlayUrlDetail> detail{};
    };

    static VideoPlayUrls fromJson(const QJsonObject& json); // throws DecodeError
    static VideoPlayUrls fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] VideoPlayUrls copyWith(const Changes& changes) const;
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const;
    bool operator==(const VideoPlayUrls&) const = default;
};

// The episodes of a title ("/Resource/GetOnePlayList"), in play order.
struct VideoPlayList {
    std::optional<QString> page;
    std::optional<QString> pageSize;
    QString totalVodVurl = QStringLiteral("0"); // "0" when missing
    QList<VideoPlayUrls> urls;

    struct Changes {
        std::optional<QList<VideoPlayUrls>> urls{};
    };

    // The empty list used after a failed request and on reset: what VideoPlayList{} holds.
    [[nodiscard]] static VideoPlayList empty() { return {}; }

    static VideoPlayList fromJson(const QJsonObject& json); // throws DecodeError
    static VideoPlayList fromMembers(const ::vesnor::rules::Members& members);
    [[nodiscard]] VideoPlayList copyWith(const Changes& changes) const;
    [[nodiscard]] rules::OrderedObject toOrdered() const;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray toJsonText() const;
    void writeJsonTo(QByteArray& out) const; // toJsonText, appended to out
    void writeJsonTo(QString& out) const;    // the same text as UTF-16
    [[nodiscard]] QString toString() const;
    bool operator==(const VideoPlayList&) const = default;
};

[[nodiscard]] size_t qHash(const VideoPlayUrlResource& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const VideoPlayUrlDetail& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const VideoPlayUrls& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const VideoPlayList& record, size_t seed = 0) noexcept;

} // namespace vesnor
