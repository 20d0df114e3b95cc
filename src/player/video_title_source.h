#pragma once

#include "clients/player_client.h"
#include "player/title_source.h"

namespace vesnor {

class HistoryService;

// The long videos' titles as the backend serves them.
class VideoTitleSource : public TitleSource {
public:
    // The watch history service reads the server's history; without it there is none.
    explicit VideoTitleSource(HistoryService* history, PlayerClient client = {})
        : m_client(client), m_history(history) {}

    QCoro::Task<std::optional<VideoInfo>> videoInfo(QString vodId) override;
    QCoro::Task<VideoComment> comments(QString vodId) override;
    QCoro::Task<std::optional<VideoPlayList>> playList(QString vodId) override;
    QCoro::Task<std::optional<VideoPlayUrlDetail>> episodeDetail(QString vodId, qint64 vurlId) override;
    QCoro::Task<std::optional<QList<VideoPlayUrlResource>>> resolutions(qint64 vurlId) override;
    QCoro::Task<QList<History>> remoteHistory() override;

private:
    PlayerClient m_client;
    HistoryService* m_history;
};

} // namespace vesnor
