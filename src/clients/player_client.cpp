#include "clients/player_client.h"

#include "api/api_paths.h"
#include "clients/record_list.h"

namespace vesnor {

QCoro::Task<CallResult<VideoInfo>> PlayerClient::videoInfo(QString vodId) const {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId}};
    auto request = post(ApiPaths::resourceGetVodInfo, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<VideoInfo>::refused(result);
    co_return CallResult<VideoInfo>::accepted(VideoInfo::fromJson(result.dataJson()));
}

QCoro::Task<CallResult<VideoComment>> PlayerClient::comments(QString vodId) const {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId},
                           {QStringLiteral("pageSize"), kCommentPageSize},
                           {QStringLiteral("page"), 1}};
    auto request = post(ApiPaths::resourceVodComment, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<VideoComment>::refused(result);
    co_return CallResult<VideoComment>::accepted(VideoComment::fromJson(result.dataJson()));
}

QCoro::Task<CallResult<VideoPlayList>> PlayerClient::playList(QString vodId) const {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId},
                           {QStringLiteral("pageSize"), kPlayListPageSize},
                           {QStringLiteral("page"), 1}};
    auto request = post(ApiPaths::resourceGetOnePlayList, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<VideoPlayList>::refused(result);
    co_return CallResult<VideoPlayList>::accepted(VideoPlayList::fromJson(result.dataJson()));
}

QCoro::Task<CallResult<VideoPlayUrlDetail>> PlayerClient::episodeDetail(QString vodId, qint64 vurlId) const {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId}, {QStringLiteral("vurl_id"), vurlId}};
    auto request = post(ApiPaths::resourceVurlDetailShowOne, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<VideoPlayUrlDetail>::refused(result);
    co_return CallResult<VideoPlayUrlDetail>::accepted(VideoPlayUrlDetail::fromJson(result.dataJson()));
}

QCoro::Task<CallResult<QList<VideoPlayUrlResource>>> PlayerClient::resolutions(qint64 vurlId) const {
    const QJsonObject body{{QStringLiteral("vurl_id"), vurlId}};
    auto request = post(ApiPaths::resourceVurlDetail, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return CallResult<QList<VideoPlayUrlResource>>::refused(result);
    co_return CallResult<QList<VideoPlayUrlResource>>::accepted(
        recordList<VideoPlayUrlResource>(result.dataList(), QStringLiteral("a resolution is not an object")));
}

} // namespace vesnor
