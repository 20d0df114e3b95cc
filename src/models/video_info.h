#pragma once

#include "models/record_declare.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

namespace rules {
class OrderedObject;
}

// Playback records throw DecodeError from fromJson when a member has the wrong JSON type: a text
// member must be a string, an integer member an integer, a boolean member a boolean; null and absent
// members are simply absent. toJson() writes every member (absent ones as null) and toJsonText()
// writes the same object with its keys in the backend's order, the form kept in storage.

// Who uploaded a title.
struct VodUploader {
    std::optional<QString> username;
    std::optional<QString> pic;
    std::optional<qint64> vip; // level badge

    VESNOR_STORED_RECORD_DECLARE(VodUploader)
};

// One title. Kept inside the local watch history, so its written form reads back unchanged.
struct VodInfo {
    std::optional<QString> vodTitle;
    std::optional<QString> vodId;
    std::optional<QString> vodYear;
    std::optional<QString> vodName;
    std::optional<QString> vodScroe; // the backend's own spelling
    std::optional<QString> vodAddtime;
    std::optional<QString> vodArea;
    std::optional<QString> vodActor;
    std::optional<QString> vodDirector;
    std::optional<qint64> vodDuration;
    std::optional<QString> vodDoubanName;
    std::optional<QString> pic;
    std::optional<QString> cid;
    std::optional<QString> tId;
    QList<QString> videoTag;
    std::optional<QString> vodContinu;
    std::optional<QString> vodTotal;
    std::optional<QString> vodUseContent;
    std::optional<QString> defaultPlayName;
    // The backend sometimes wraps it as {"default_play_url": "..."}; see fromJson.
    std::optional<QString> defaultPlayUrl;
    std::optional<QString> previewPlayUrl; // "pre_video"; never an empty text
    std::optional<VodUploader> uploader;

    VESNOR_STORED_RECORD_DECLARE(VodInfo)

    // Type "1" is a film: one episode, no episode list.
    [[nodiscard]] bool isMovie() const { return tId == QLatin1String("1"); }
};

// One recommended title in the right-hand column.
struct RecommendVod {
    std::optional<QString> vodType;
    std::optional<QString> vodId;
    std::optional<QString> vodName;
    std::optional<QString> vodPic;
    std::optional<QString> vodScroe;
    std::optional<QString> vodContinu;
    std::optional<QString> dTotal;
    std::optional<bool> isEnd;
    // An integer, or a decimal text of one; anything else unreadable is absent rather than an error.
    std::optional<qint64> tId;

    VESNOR_STORED_RECORD_DECLARE(RecommendVod)
};

// The details of a title with its recommendations ("/Resource/GetVodInfo").
struct VideoInfo {
    std::optional<VodInfo> vodInfo;
    QList<RecommendVod> recommendVod;

    VESNOR_STORED_RECORD_DECLARE(VideoInfo)
};

[[nodiscard]] size_t qHash(const VodUploader& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const VodInfo& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const RecommendVod& record, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const VideoInfo& record, size_t seed = 0) noexcept;

} // namespace vesnor
