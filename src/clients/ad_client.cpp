#include "clients/ad_client.h"

#include "api/api_paths.h"
#include "clients/record_list.h"

#include <QJsonArray>

namespace vesnor {

QJsonObject AdClient::body() {
    return QJsonObject{{QStringLiteral("phone_type"), 5}, {QStringLiteral("app_id"), 1}};
}

QCoro::Task<CallResult<ActivityAdConfig>> AdClient::activityInfo() const {
    auto request = post(ApiPaths::adActivityInfo, body());
    co_return recordAnswer<ActivityAdConfig>(co_await std::move(request));
}

QCoro::Task<CallResult<PlayAdConfig>> AdClient::playAdInfo() const {
    auto request = post(ApiPaths::adPlayAdInfo, body());
    co_return recordAnswer<PlayAdConfig>(co_await std::move(request));
}

QCoro::Task<CallResult<std::optional<ADInfo>>> AdClient::barsPlayAdInfo() const {
    auto request = post(ApiPaths::adBarsPlayAdInfo, body());
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<std::optional<ADInfo>>::refused(result);
    const json::Value info = result.data.member(QStringLiteral("ad_info"));
    std::optional<ADInfo> banner;
    if (info.isObject())
        banner = rules::readRecord<ADInfo>(info);
    co_return CallResult<std::optional<ADInfo>>::accepted(std::move(banner));
}

QCoro::Task<CallResult<std::optional<QList<VideoSideData>>>> AdClient::videoSideInfo() const {
    auto request = post(ApiPaths::adVideoSideInfo, body());
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<std::optional<QList<VideoSideData>>>::refused(result);
    const json::Value list = result.data.member(QStringLiteral("videoSideData"));
    std::optional<QList<VideoSideData>> side;
    if (list.isArray())
        side = recordList<VideoSideData>(list.elements(), QStringLiteral("a side ad that is not an object"));
    co_return CallResult<std::optional<QList<VideoSideData>>>::accepted(std::move(side));
}

} // namespace vesnor
