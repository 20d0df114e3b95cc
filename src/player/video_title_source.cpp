#include "player/video_title_source.h"

#include "api/api_paths.h"
#include "core/errors.h"
#include "services/history_service.h"

#include <QJsonArray>

namespace vesnor {

QCoro::Task<std::optional<VideoInfo>> VideoTitleSource::videoInfo(QString vodId) {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId}};
    auto request = post(ApiPaths::resourceGetVodInfo, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return std::nullopt;
    co_return VideoInfo::fromJson(result.dataJson());
}

QCoro::Task<VideoComment> VideoTitleSource::comments(QString vodId) {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId},
                           {QStringLiteral("pageSize"), kCommentPageSize},
                           {QStringLiteral("page"), 1}};
    auto request = post(ApiPaths::resourceVodComment, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return VideoComment{};
    co_return VideoComment::fromJson(result.dataJson());
}

QCoro::Task<std::optional<VideoPlayList>> VideoTitleSource::playList(QString vodId) {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId},
                           {QStringLiteral("pageSize"), kPlayListPageSize},
                           {QStringLiteral("page"), 1}};
    auto request = post(ApiPaths::resourceGetOnePlayList, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return std::nullopt;
    co_return VideoPlayList::fromJson(result.dataJson());
}

QCoro::Task<std::optional<VideoPlayUrlDetail>> VideoTitleSource::episodeDetail(QString vodId, qint64 vurlId) {
    const QJsonObject body{{QStringLiteral("vod_id"), vodId}, {QStringLiteral("vurl_id"), vurlId}};
    auto request = post(ApiPaths::resourceVurlDetailShowOne, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return std::nullopt;
    co_return VideoPlayUrlDetail::fromJson(result.dataJson());
}

QCoro::Task<std::optional<QList<VideoPlayUrlResource>>> VideoTitleSource::resolutions(qint64 vurlId) {
    const QJsonObject body{{QStringLiteral("vurl_id"), vurlId}};
    auto request = post(ApiPaths::resourceVurlDetail, body);
    const ApiResult result = co_await std::move(request);
    if (!result.isSuccess())
        co_return std::nullopt;
    QList<VideoPlayUrlResource> resources;
    for (const QJsonValue& value : result.dataList()) {
        if (!value.isObject())
            throw DecodeError(QStringLiteral("a resolution is not an object"));
        resources.append(VideoPlayUrlResource::fromJson(value.toObject()));
    }
    co_return resources;
}

QCoro::Task<QList<History>> VideoTitleSource::remoteHistory() {
    if (!m_history)
        co_return QList<History>{};
    auto fetching = m_history->fetchHistory();
    co_return co_await std::move(fetching);
}

} // namespace vesnor
