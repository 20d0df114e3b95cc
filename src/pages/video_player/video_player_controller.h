#pragma once

#include "core/registry.h"
#include "pages/player_core/player_core_controller.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The long-video player page: the core plus the loaders that fill it from the backend — the
// title's details and recommendations, its comments, its episodes, and for the episode being
// played its detail and its addresses by resolution.
class VideoPlayerController : public PlayerCoreController, public Registered<VideoPlayerController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kPlayListPageSize = 2000;
    static constexpr int kCommentPageSize = 500;

    // No default argument: QML must reach the registered instance through create().
    explicit VideoPlayerController(QObject* parent);
    ~VideoPlayerController() override;
    static VideoPlayerController* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] const VideoPlayList& videoPlayList() const { return m_videoPlayList; }
    void videoPlayListValue(VideoPlayList list);
    // The synthetic episode of a title's preview clip, when it has one.
    [[nodiscard]] std::optional<VideoPlayUrls> previewPlayUrl() const;
    [[nodiscard]] QList<VideoPlayUrls> playList() const override;

    QCoro::Task<> fetchVideoInfo() override;
    QCoro::Task<> fetchComment() override;
    QCoro::Task<> fetchPlayList() override;
    QCoro::Task<> fetchPlayUrlConfig() override;
    QCoro::Task<> fetchPlayUrlDetail();
    QCoro::Task<> fetchPlayUrlResource();
    QCoro::Task<std::optional<VideoPlayUrls>> fetchRemoteHistoryUrl() override;

    void onInit() override;
    void onClose() override;

protected:
    void clearPlayList() override { videoPlayListValue(emptyPlayList()); }
    [[nodiscard]] int pipSource() const override;

private:
    [[nodiscard]] static VideoPlayList emptyPlayList();
    // A copy of the list whose entry with the id carries the change.
    void _replaceEpisode(qint64 vurlId, const std::function<VideoPlayUrls(const VideoPlayUrls&)>& change);

    VideoPlayList m_videoPlayList;
};

} // namespace vesnor
