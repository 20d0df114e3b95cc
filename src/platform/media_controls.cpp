/*
 * Keeps the playback state and calls publish() with a change flag only when a setter really alters
 * something, so repeated identical updates cost the desktop nothing.
 */
#include "platform/media_controls.h"

namespace vesnor {

void MediaControls::setActive(bool active) {
    if (m_active == active)
        return;
    // Stored before publishing, so an implementation reading active() sees the new value; the
    // other setters keep this order.
    m_active = active;
    publish(activeChange);
}

void MediaControls::setTrack(const Track& track) {
    if (m_track == track)
        return;
    m_track = track;
    publish(trackChange);
}

void MediaControls::setStatus(Status status) {
    if (m_status == status)
        return;
    m_status = status;
    publish(statusChange);
}

void MediaControls::jumped(double seconds) {
    // No equality check: setPosition() may already have stored this value silently, and the jump
    // must still be told.
    m_position = seconds;
    publishJump(seconds);
}

void MediaControls::setCapabilities(bool seekable, bool canGoNext, bool canGoPrevious) {
    // The three flags travel together, so changing several gives one notification.
    if (m_seekable == seekable && m_canGoNext == canGoNext && m_canGoPrevious == canGoPrevious)
        return;
    m_seekable = seekable;
    m_canGoNext = canGoNext;
    m_canGoPrevious = canGoPrevious;
    publish(capabilityChange);
}

#if !defined(Q_OS_LINUX) && !defined(Q_OS_FREEBSD) && !defined(Q_OS_WIN)
namespace {
// Systems without a form: the player's own keys still work.
class NoMediaControls final : public MediaControls {
protected:
    void publish(int) override {}
};
} // namespace

std::unique_ptr<MediaControls> makeSystemMediaControls(QWindow*) {
    return std::make_unique<NoMediaControls>();
}
#endif

} // namespace vesnor
