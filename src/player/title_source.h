#pragma once

#include "models/history.h"
#include "models/video_comment.h"
#include "models/video_info.h"
#include "models/video_play_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace vesnor {

// Where a player's title comes from: its details, comments and episodes, and for one episode its
// detail and its addresses by resolution. A refused request gives the empty value; an answer that
// does not decode throws DecodeError.
class TitleSource {
public:
    virtual ~TitleSource() = default;

    // None when the backend refused.
    virtual QCoro::Task<std::optional<VideoInfo>> videoInfo(QString vodId) = 0;
    virtual QCoro::Task<VideoComment> comments(QString vodId) = 0;
    virtual QCoro::Task<std::optional<VideoPlayList>> playList(QString vodId) = 0;
    virtual QCoro::Task<std::optional<VideoPlayUrlDetail>> episodeDetail(QString vodId, qint64 vurlId) = 0;
    virtual QCoro::Task<std::optional<QList<VideoPlayUrlResource>>> resolutions(qint64 vurlId) = 0;
    // The viewer's watch history as the server keeps it.
    virtual QCoro::Task<QList<History>> remoteHistory() = 0;
};

} // namespace vesnor
