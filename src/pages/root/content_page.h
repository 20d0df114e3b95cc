#pragma once

#include <QVariant>

namespace vesnor {

// What a content page's controller offers the root frame. A page that offers nothing more is
// simply shown; the players answer the rest.
class ContentPage {
public:
    // The page-specific step of a selection, with the arguments its visit records.
    virtual void enterPage(const QVariant& args) { Q_UNUSED(args) }
    // The viewer leaves the page.
    virtual void leavePage() {}
    // Players: whether a title plays (picture-in-picture needs one).
    [[nodiscard]] virtual bool isPlayingVideo() const { return false; }
    // Players: keyboard focus to and from the controls over the video.
    virtual void focusPlayerControls() {}
    virtual void unfocusPlayerControls() {}
    // Players: something else holds the keys (video fullscreen, an ad overlay).
    [[nodiscard]] virtual bool keysHeldElsewhere() const { return false; }
    // Players: entered from another page (the play-ad schedule).
    virtual void enteredFromElsewhere() {}

protected:
    ~ContentPage() = default;
};

} // namespace vesnor
