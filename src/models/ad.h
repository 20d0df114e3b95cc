#pragma once

#include "models/record_declare.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// Where in the player an ad is shown. The order matters: the player's ad flow branches on it.
enum class PlayAdType { none, popup, preRoll, resume, times };

// What an ad shows. Written back as "play_ad_type": video 1, image 2, none 0.
enum class AdMediaType { video, image, none };

// What a click on an ad does. Matched against "play_ad_show" / "jump_type": web 2, vod 4,
// history 101, invite 102, about 103, none 0.
enum class JumpType { web, vod, history, invite, about, none };

namespace AdTypes {
[[nodiscard]] int code(AdMediaType type);
[[nodiscard]] int code(JumpType type);
// The first jump whose code is this one; none when no member carries it.
[[nodiscard]] JumpType jumpTypeFromValue(qint64 code);
// The member's name ("web", "vod", ...), as the activity ads are written back.
[[nodiscard]] QString name(JumpType type);
// The analytics location of an ad of this kind ("播放详情页/片头广告", ...; none: "无广告").
[[nodiscard]] QString locationText(PlayAdType type);
// The location of the start-up pop-up ads.
[[nodiscard]] QString activityLocationText(); // "APP启动/插屏广告"
} // namespace AdTypes

// One ad of the player page. Integers are read leniently (a number or its text; anything else is 0);
// the texts must be strings or null; both addresses only when parseHttpUrl accepts them.
struct PlayAd {
    qint64 id = 0;
    AdMediaType adMediaType = AdMediaType::none;
    std::optional<QString> vodUrl; // the clip of a video ad
    std::optional<QString> adUrl;  // the picture of an image ad
    qint64 countDownTime = 0;      // seconds
    JumpType jumpType = JumpType::none;
    qint64 ztId = 0;               // the title a vod click opens; 0 = none
    std::optional<QString> webUrl; // the page a web click opens; "" reads as absent
    std::optional<qint64> showOneBegin; // timed ads' interval in seconds; 0 reads as absent
    std::optional<qint64> showNum;      // per-account show cap; 0 reads as absent (no cap)

    VESNOR_RECORD_DECLARE(PlayAd)
    // The written form with its keys in the order the backend sends them.
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;
};

// One ad of the start-up pop-up sequence.
struct ActivityAd {
    qint64 id = 0;
    std::optional<QString> activityName;
    std::optional<QString> activityPic; // the picture; "" reads as absent
    qint64 countDownTime = 0;           // "ad_duration", seconds
    JumpType jumpType = JumpType::none;
    std::optional<QString> webUrl;
    qint64 vodId = 0;
    std::optional<qint64> showNum;

    VESNOR_RECORD_DECLARE(ActivityAd)
    // The written form with its keys in the order the backend sends them.
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;
};

// The banner under the player ("/Ad/barsPlayAdInfo"). Texts must be strings and "type" an integer;
// missing keys stay absent. Only the picture and the page are used.
struct ADInfo {
    std::optional<QString> pid;
    std::optional<qint64> type;
    std::optional<QString> adPic;
    std::optional<QString> iosUrl;
    std::optional<QString> androidUrl;
    std::optional<QString> orderNum;
    std::optional<QString> id;
    std::optional<QString> phoneType;
    std::optional<QString> targetUsers;
    std::optional<QString> countDownTime;
    std::optional<QString> extra;
    std::optional<QString> versionMin;
    std::optional<QString> versionMax;
    std::optional<QString> adLocation;
    std::optional<QString> webUrl;

    VESNOR_RECORD_DECLARE(ADInfo)
    // The written form with its keys in the order the backend sends them.
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;
};

// One side picture beside the player ("/Ad/videoSideInfo"). Integers must be integers and texts
// strings; missing keys stay absent. Only the picture and the page are used.
struct VideoSideData {
    std::optional<qint64> id;
    std::optional<qint64> playAdType;
    std::optional<qint64> playAdLocation;
    std::optional<qint64> playAdShow;
    std::optional<QString> playAdTitle;
    std::optional<QString> playAdUrl; // the picture
    std::optional<QString> playShowTitle;
    std::optional<QString> playAdWeb; // the page a click opens
    std::optional<QString> iosUrl;
    std::optional<QString> androidUrl;
    std::optional<qint64> playAdStatus;
    std::optional<qint64> showOneBegin;
    std::optional<qint64> showOneEnd;
    std::optional<qint64> delFlag;
    std::optional<qint64> phoneType;
    std::optional<qint64> targetUsers;
    std::optional<qint64> countDownTime;
    std::optional<qint64> closeContinueTime;
    std::optional<qint64> isVipCloseContinue;
    std::optional<QString> extra;
    std::optional<qint64> type;

    VESNOR_RECORD_DECLARE(VideoSideData)
    // The written form with its keys in the order the backend sends them.
    [[nodiscard]] ::vesnor::rules::OrderedObject toOrdered() const;
};

// An ad engine finished its ad (completed or failed).
struct AdPlaybackEvent {
    PlayAdType type = PlayAdType::none;
};

} // namespace vesnor
