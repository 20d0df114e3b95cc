#pragma once

#include "core/registry.h"
#include "pages/player_core/player_core_controller.h"
#include "pages/root/content_page.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vesnor {

// The short-drama player page: a short drama played episode by episode on the same player core,
// loaders and controls as the long videos, with its own place in the root frame and its own
// picture-in-picture source.
class ShortPlayerController : public PlayerCoreController,
                              public ContentPage,
                              public Registered<ShortPlayerController> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShortPlayerController(const PlayerServices& services, QObject* parent = nullptr);
    ~ShortPlayerController() override;
    static ShortPlayerController* create(QQmlEngine*, QJSEngine*);

    void onInit() override;
    void onClose() override;

    // --- its place in the root frame
    void enterPage(const QVariant& args) override;
    void leavePage() override;
    [[nodiscard]] bool isPlayingVideo() const override;
    void focusPlayerControls() override { requestVideoControlsFocus(); }
    void unfocusPlayerControls() override { releaseFocus(); }
    void enteredFromElsewhere() override { scheduleShowPlayAdsOnEnter(); }
    [[nodiscard]] bool keysHeldElsewhere() const override;

protected:
    [[nodiscard]] int pipSource() const override;
};

} // namespace vesnor
