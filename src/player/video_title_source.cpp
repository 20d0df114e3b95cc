/*
 * Answers the player's questions about a title by passing each one to the player client, or to the
 * watch history service for the history. Every method starts one request, awaits it and keeps no
 * state of its own.
 */
#include "player/video_title_source.h"

#include "services/history_service.h"

namespace vesnor {

QCoro::Task<std::optional<VideoInfo>> VideoTitleSource::videoInfo(QString vodId) {
    auto request = m_client.videoInfo(std::move(vodId));
    co_return (co_await std::move(request)).take();
}

QCoro::Task<VideoComment> VideoTitleSource::comments(QString vodId) {
    auto request = m_client.comments(std::move(vodId));
    // Missing comments become an empty VideoComment, so the caller has no absent case to handle,
    // unlike the methods that hand on an empty optional.
    co_return (co_await std::move(request)).take().value_or(VideoComment{});
}

QCoro::Task<std::optional<VideoPlayList>> VideoTitleSource::playList(QString vodId) {
    auto request = m_client.playList(std::move(vodId));
    co_return (co_await std::move(request)).take();
}

QCoro::Task<std::optional<VideoPlayUrlDetail>> VideoTitleSource::episodeDetail(QString vodId, qint64 vurlId) {
    auto request = m_client.episodeDetail(std::move(vodId), vurlId);
    co_return (co_await std::move(request)).take();
}

QCoro::Task<std::optional<QList<VideoPlayUrlResource>>> VideoTitleSource::resolutions(qint64 vurlId) {
    auto request = m_client.resolutions(vurlId);
    co_return (co_await std::move(request)).take();
}

QCoro::Task<QList<History>> VideoTitleSource::remoteHistory() {
    // An empty list covers a source built with a null history service.
    if (!m_history)
        co_return QList<History>{};
    auto fetching = m_history->fetchHistory();
    co_return co_await std::move(fetching);
}

} // namespace vesnor
