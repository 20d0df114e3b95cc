/*
 * Runs the shared player core with a title source built from the history service, and ties the
 * page to the root frame. The frame receives this page once the core has initialised and loses it
 * before the core closes. A missing root frame is tolerated: both steps are then skipped and the
 * core still runs.
 */
#include "pages/video_player/video_player_controller.h"

#include "core/detach.h"
#include "core/qml_singleton.h"
#include "pages/root/root_controller.h"
#include "player/video_title_source.h"
#include "services/fullscreen_service.h"

namespace vesnor {

VideoPlayerController::VideoPlayerController(const PlayerServices& services, QObject* parent)
    : PlayerCoreController(std::make_unique<VideoTitleSource>(services.history), services, parent) {}

VideoPlayerController::~VideoPlayerController() = default;

VideoPlayerController* VideoPlayerController::create(QQmlEngine*, QJSEngine*) {
    return registeredForQml<VideoPlayerController>();
}

void VideoPlayerController::onInit() {
    PlayerCoreController::onInit();
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::videoPlayer, this);
}

void VideoPlayerController::onClose() {
    // Clear the page slot first, so the root frame does not hold this page while the core shuts
    // down.
    if (auto* root = Registry::tryFind<RootController>())
        root->setPage(RootPageIndex::videoPlayer, nullptr);
    PlayerCoreController::onClose();
}

void VideoPlayerController::enterPage(const QVariant& args) { detach(init(PlayRequest::fromArgs(args))); }

void VideoPlayerController::leavePage() { detach(reset()); }

bool VideoPlayerController::isPlayingVideo() const { return player()->playing(); }

bool VideoPlayerController::keysHeldElsewhere() const {
    // Fullscreen counts only when this controller is the view shown there. Without a fullscreen
    // service, the ad alone decides.
    const auto* fullscreen = Registry::tryFind<FullscreenService>();
    return (fullscreen && fullscreen->isVideoFullscreen() && fullscreen->videoView() == this) || isAdPlaying();
}

int VideoPlayerController::pipSource() const { return PipSource::videoPlayer; }

} // namespace vesnor
