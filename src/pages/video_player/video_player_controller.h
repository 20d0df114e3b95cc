#pragma once

#include "core/registry.h"
#include "pages/player_core/player_core_controller.h"
#include "pages/root/content_page.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The long-video player page: the player core over the backend's long videos, in front of the
// page's views, and the page's place in the root frame.
class VideoPlayerController : public PlayerCoreController,
                              public ContentPage,
                              public Registered<VideoPlayerController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VideoPlayerController(const PlayerServices& services, QObject* parent = nullptr);
    ~VideoPlayerController() override;
    static VideoPlayerController* create(QQmlEngine*, QJSEngine*);

    void onInit() override;
    void onClose() override;

    // --- its place in the root frame
    void enterPage(const QVariant& args) override;
    void leavePage() override;
    [[nodiscard]] bool isPlayingVideo() const override;
    void focusPlayerControls() override { requestVideoControlsFocus(); }
    void unfocusPlayerControls() override { releaseFocus(); }
    void enteredFromElsewhere() override { scheduleShowPlayAdsOnEnter(); }
    // The fullscreen controls hold the keys themselves; an ad overlay takes them while it shows.
    [[nodiscard]] bool keysHeldElsewhere() const override;

protected:
    [[nodiscard]] int pipSource() const override;
};

} // namespace vesnor
