#pragma once

#include "api/api_mixin.h"
#include "clients/call_result.h"
#include "models/video_comment.h"
#include "models/video_info.h"
#include "models/video_play_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace vesnor {

// A title's calls as the players (and the history merge) make them: its details with the
// recommendations, its comments and episode list, and for one episode its detail and its addresses
// by resolution.
class PlayerClient : private ApiMixin {
public:
    // The episode list and the comments are read in one page this long.
    static constexpr int kPlayListPageSize = 2000;
    static constexpr int kCommentPageSize = 500;

    // "/Resource/GetVodInfo": the title's details and the titles recommended beside it.
    QCoro::Task<CallResult<VideoInfo>> videoInfo(QString vodId) const;
    // "/Resource/VodComment", first page.
    QCoro::Task<CallResult<VideoComment>> comments(QString vodId) const;
    // "/Resource/GetOnePlayList", first page.
    QCoro::Task<CallResult<VideoPlayList>> playList(QString vodId) const;
    // "/Resource/VurlDetail/showOne": one episode's detail with its skip points.
    QCoro::Task<CallResult<VideoPlayUrlDetail>> episodeDetail(QString vodId, qint64 vurlId) const;
    // "/Resource/VodComment/add": the viewer's comment on the title.
    QCoro::Task<CallStatus> addComment(QString vodId, QString content) const;
    // "/Resource/vurlDetail": one episode's addresses by resolution.
    QCoro::Task<CallResult<QList<VideoPlayUrlResource>>> resolutions(qint64 vurlId) const;
};

} // namespace vesnor
