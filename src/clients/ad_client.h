#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/ad.h"
#include "models/ad_config.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace vesnor {

// The four ad configurations. Every body is {"phone_type": 5, "app_id": 1}. A refusal comes back as
// it came; an accepted answer that does not read throws DecodeError, like the records.
class AdClient : private ApiMixin {
public:
    // "/Ad/activityInfo": the data (an object, else empty) read as the start-up pop-ups.
    QCoro::Task<CallResult<ActivityAdConfig>> activityInfo() const;
    // "/Ad/playAdInfo": the data read as the player page's ads.
    QCoro::Task<CallResult<PlayAdConfig>> playAdInfo() const;
    // "/Ad/barsPlayAdInfo": the data's "ad_info" when it is an object; none when it is anything else.
    QCoro::Task<CallResult<std::optional<ADInfo>>> barsPlayAdInfo() const;
    // "/Ad/videoSideInfo": the data's "videoSideData" when it is a list; none when it is anything else.
    QCoro::Task<CallResult<std::optional<QList<VideoSideData>>>> videoSideInfo() const;

    // The body every ad call sends.
    [[nodiscard]] static QJsonObject body();
};

} // namespace vesnor
