/*
 * Decides when the player's overlay is on screen and turns pointer, seek bar, menu, volume and key
 * input into calls on the controller or the engine. Pointer events show the controls and start a
 * hide timer; hiding first clears the visible flag, and the parts are unmounted once the view
 * reports the end of its fade. Menus and the episode panel keep the controls up through one force
 * flag stored in the controller, so their order of setting and releasing it matters. Volume steps
 * are remembered until the engine reports them back, which keeps late reports from moving the
 * slider.
 */
#include "video_controls_state.h"

#include "pages/player_core/player_core_controller.h"
#include "platform/video_engine.h"
#include "player/player_core.h"
#include "services/player_volume_service.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesnor {

namespace {
// How long after a volume request a differing report from the engine still counts as outdated.
// Later than that it is taken as a real change made elsewhere.
constexpr qint64 kStaleVolumeMs = 1000;

// Single shot matters to the callers: calling start() on a running timer begins its interval
// again, which is how repeated hovers and presses extend a delay.
void setupTimer(QObject* owner, QTimer& timer, const char* name, int interval) {
    timer.setParent(owner);
    timer.setObjectName(QLatin1String(name));
    timer.setSingleShot(true);
    timer.setInterval(interval);
}
} // namespace

VideoControlsState::VideoControlsState(QObject* parent)
    : QObject(parent) {
    m_clock.start();
    setupTimer(this, m_hideTimer, "hideTimer", kHideAfterMs);
    setupTimer(this, m_resolutionCloseTimer, "resolutionCloseTimer", kMenuCloseMs);
    setupTimer(this, m_speedCloseTimer, "speedCloseTimer", kMenuCloseMs);
    setupTimer(this, m_episodeButtonTimer, "episodeButtonTimer", kEpisodeCloseMs);
    setupTimer(this, m_episodePanelTimer, "episodePanelTimer", kEpisodeCloseMs);
    setupTimer(this, m_backwardBadgeTimer, "backwardBadgeTimer", kBadgeMs);
    setupTimer(this, m_forwardBadgeTimer, "forwardBadgeTimer", kBadgeMs);

    connect(&m_hideTimer, &QTimer::timeout, this, &VideoControlsState::onHideTimeout);
    // The other two menu flags are passed back as they stand, so this timeout closes the
    // resolution menu alone. The same pattern recurs wherever setMenus is called for one menu.
    connect(&m_resolutionCloseTimer, &QTimer::timeout, this, [this] {
        setForce(false);
        setMenus(false, m_speedMenuOpen, m_episodeButtonOpen);
    });
    connect(&m_speedCloseTimer, &QTimer::timeout, this, [this] {
        setForce(false);
        setMenus(m_resolutionMenuOpen, false, m_episodeButtonOpen);
    });
    connect(&m_episodeButtonTimer, &QTimer::timeout, this, [this] {
        // The panel stays while the pointer has moved onto it; its own exit closes it then.
        if (m_controller && !m_controller->mouseOnEpisodeMask()) {
            setForce(false);
            m_controller->setShowEpisodeMask(false);
        }
        // Cleared even when the panel stays open under the pointer, so the next press on the
        // button counts as opening again.
        setMenus(m_resolutionMenuOpen, m_speedMenuOpen, false);
    });
    connect(&m_episodePanelTimer, &QTimer::timeout, this, [this] {
        setForce(false);
        if (m_controller)
            m_controller->setShowEpisodeMask(false);
    });
    for (auto [timer, shown] :
         {std::pair{&m_backwardBadgeTimer, &m_backwardBadge}, {&m_forwardBadgeTimer, &m_forwardBadge}}) {
        // The lambda copies the pointer to the badge flag, not the loop variable's address, so it
        // stays usable after the loop has ended.
        connect(timer, &QTimer::timeout, this, [this, shown] {
            *shown = false;
            Q_EMIT badgesChanged();
        });
    }
}

VideoControlsState::~VideoControlsState() = default;

void VideoControlsState::setController(PlayerCoreController* controller) {
    if (m_controller == controller)
        return;
    m_controller = controller;
    // m_engine is already null here, so setEngine emits no engineChanged; the call only moves the
    // volume connection to the engine that target() now finds.
    if (!m_engine)
        setEngine(nullptr); // follow the controller's engine for the volume
    Q_EMIT controllerChanged();
}

// Rewires the volume connection even when the engine is unchanged, because target() may now
// resolve to a different one through the controller. Without a target the last known volume is
// kept and volumeChanged is not emitted.
void VideoControlsState::setEngine(VideoEngine* engine) {
    const bool changed = m_engine != engine;
    m_engine = engine;
    disconnect(m_volumeConnection);
    if (VideoEngine* source = target()) {
        m_volume = source->volume();
        m_pendingVolume.reset();
        m_volumeConnection = connect(source, &VideoEngine::volumeChanged, this, [this](double volume) {
            // Example: steps to 60 and then 65 in quick succession leave 65 pending. The report of
            // 60 differs and is dropped within kStaleVolumeMs; the report of 65 matches and ends
            // the wait. A differing report after that time also ends it and is accepted.
            if (m_pendingVolume) {
                // qFuzzyCompare is relative and does not work against 0, a normal volume when
                // muted, so both sides are shifted by 1.
                const bool echo = qFuzzyCompare(*m_pendingVolume + 1, volume + 1);
                if (!echo && m_pendingSince.elapsed() < kStaleVolumeMs)
                    return; // an older step still on its way back
                m_pendingVolume.reset();
            }
            if (!qFuzzyCompare(m_volume + 1, volume + 1)) {
                m_volume = volume;
                Q_EMIT volumeChanged();
            }
        });
        Q_EMIT volumeChanged();
    }
    if (changed)
        Q_EMIT engineChanged();
}

void VideoControlsState::setFullscreenLayout(bool fullscreen) {
    if (m_fullscreenLayout == fullscreen)
        return;
    m_fullscreenLayout = fullscreen;
    Q_EMIT layoutChanged();
}

void VideoControlsState::setHasResolutions(bool has) {
    if (m_hasResolutions == has)
        return;
    m_hasResolutions = has;
    Q_EMIT layoutChanged();
}

// The layout is read here and not in the constructor because QML has assigned the initial
// properties only by now.
void VideoControlsState::componentComplete() {
    // The page's overlay appears with the page and then fades away on its own; the fullscreen one
    // waits for the pointer.
    if (m_fullscreenLayout) {
        m_visible = false;
        m_mount = false;
        Q_EMIT visibleChanged();
        Q_EMIT mountChanged();
    } else {
        startHideTimer(false);
    }
}

// An engine set explicitly wins over the controller's player. The result may be null, so callers
// check it before use.
VideoEngine* VideoControlsState::target() const {
    if (m_engine)
        return m_engine;
    return m_controller ? m_controller->player() : nullptr;
}

bool VideoControlsState::dragging() const {
    return m_controller && m_controller->isDragging();
}

bool VideoControlsState::forced() const {
    return m_controller && m_controller->forceDisplayControl();
}

// The flag is a plain on or off, not a count: whoever writes last decides, and one release ends
// the hold for all holders. Without a controller nothing can be forced.
void VideoControlsState::setForce(bool on) {
    if (m_controller)
        m_controller->setForceDisplayControl(on);
}

// ---- showing and hiding ------------------------------------------------------------------------

void VideoControlsState::show() {
    // Mounting comes before visibility, so a view reacting to visibleChanged already finds the
    // parts mounted.
    if (!m_mount) {
        m_mount = true;
        Q_EMIT mountChanged();
    }
    if (!m_visible) {
        m_visible = true;
        Q_EMIT visibleChanged();
    }
}

// Leaves m_mount set, so that the parts still exist while they fade; fadeOutFinished clears it.
void VideoControlsState::hide() {
    if (m_visible) {
        m_visible = false;
        Q_EMIT visibleChanged();
    }
}

// The latest start decides both the deadline and whether the force flag is respected when it
// expires: a hover passes true, while entering and releasing the seek bar pass false.
void VideoControlsState::startHideTimer(bool forceCheck) {
    m_hideForceCheck = forceCheck;
    m_hideTimer.start();
    Q_EMIT hideTimerChanged();
}

void VideoControlsState::stopHideTimer() {
    if (!m_hideTimer.isActive())
        return;
    m_hideTimer.stop();
    Q_EMIT hideTimerChanged();
}

void VideoControlsState::onHideTimeout() {
    // The single-shot timer is already inactive at this point, so the change is announced even if
    // the controls then stay.
    Q_EMIT hideTimerChanged();
    // The timer is not started again when the controls are held. The next hover starts it, or the
    // pointer leaving after the flag is released hides them at once.
    if (m_hideForceCheck && forced())
        return;
    hide();
}

void VideoControlsState::pointerEntered() {
    if (dragging())
        return;
    show();
    startHideTimer(false);
}

void VideoControlsState::pointerHovered() {
    if (dragging())
        return;
    show();
    startHideTimer(true);
}

void VideoControlsState::pointerExited() {
    // An exit during a drag is ignored because the pointer may wander off the overlay while still
    // holding the seek bar; seekBarReleased starts the timer that hides the controls afterwards.
    if (dragging() || forced())
        return;
    hide();
    stopHideTimer();
}

void VideoControlsState::fadeOutFinished() {
    // If the pointer came back during the fade, m_visible is true again and the parts must stay
    // mounted.
    if (m_visible || !m_mount)
        return;
    m_mount = false;
    Q_EMIT mountChanged();
    // The menus go with the parts they are drawn in; a menu that kept the controls shown lets go.
    if (m_resolutionMenuOpen || m_speedMenuOpen) {
        m_resolutionCloseTimer.stop();
        m_speedCloseTimer.stop();
        // An open episode panel relies on the same force flag, so closing the menus must not
        // release it.
        if (!(m_controller && m_controller->showEpisodeMask()))
            setForce(false);
    }
    setMenus(false, false, false);
    m_episodeButtonTimer.stop();
}

// Returns true for the second tap of a pair. The gap must be strictly shorter than kDoublePressMs,
// so one of exactly that length starts a new pair. The times must come from one clock that does
// not run backwards; tapReleased supplies the one started in the constructor.
bool VideoControlsState::tapReleasedAt(qint64 msecs) {
    const bool isDouble = m_lastTap && msecs - *m_lastTap < kDoublePressMs;
    // A third quick tap starts a new pair instead of toggling straight back.
    m_lastTap = isDouble ? std::nullopt : std::optional<qint64>(msecs);
    if (isDouble)
        Q_EMIT toggleFullscreenRequested();
    return isDouble;
}

bool VideoControlsState::tapReleased() {
    return tapReleasedAt(m_clock.elapsed());
}

// ---- seek bar ----------------------------------------------------------------------------------

void VideoControlsState::seekBarPressed() {
    if (m_controller)
        m_controller->setDragging(true);
    // onHideTimeout does not look at dragging, so a timer left running would hide the bar in
    // mid-drag.
    stopHideTimer();
}

void VideoControlsState::seekBarReleased() {
    if (m_controller)
        m_controller->setDragging(false);
    show();
    startHideTimer(false);
}

void VideoControlsState::seekBarDisposed() {
    // A bar destroyed in mid-drag never reports its release. A flag left set would make the
    // pointer handlers return early, and the controls would no longer react to entering, hovering
    // or leaving.
    if (m_controller)
        m_controller->setDragging(false);
}

// ---- centre bar --------------------------------------------------------------------------------

void VideoControlsState::showBadge(bool forward) {
    // Repeated presses restart the timer and keep the badge lit, but badgesChanged is emitted only
    // when it first appears.
    bool& shown = forward ? m_forwardBadge : m_backwardBadge;
    (forward ? m_forwardBadgeTimer : m_backwardBadgeTimer).start();
    if (!shown) {
        shown = true;
        Q_EMIT badgesChanged();
    }
}

void VideoControlsState::pressBackward() {
    if (m_controller)
        m_controller->backward(kSeekStep);
    showBadge(false);
}

void VideoControlsState::pressForward() {
    if (m_controller)
        m_controller->forward(kSeekStep);
    showBadge(true);
}

void VideoControlsState::playOrPause() {
    // Through the controller so that a playing ad is what toggles.
    if (m_controller)
        m_controller->playOrPause();
    else if (VideoEngine* engine = target())
        engine->playOrPause();
}

// ---- menus -------------------------------------------------------------------------------------

void VideoControlsState::setMenus(bool resolution, bool speed, bool episode) {
    // Takes the complete state of the three flags, so a change of several at once gives one signal
    // and a call that changes nothing gives none.
    if (m_resolutionMenuOpen == resolution && m_speedMenuOpen == speed && m_episodeButtonOpen == episode)
        return;
    m_resolutionMenuOpen = resolution;
    m_speedMenuOpen = speed;
    m_episodeButtonOpen = episode;
    Q_EMIT menusChanged();
}

void VideoControlsState::toggleResolutionMenu() {
    const bool open = !m_resolutionMenuOpen;
    // A close still pending from an earlier exit would otherwise fire after this press, shutting a
    // menu just opened or releasing a hold that something else has taken since.
    m_resolutionCloseTimer.stop();
    // Follows the menu rather than flipping: a second menu's pending close must not leave this
    // one open with the controls free to hide.
    setForce(open);
    setMenus(open, m_speedMenuOpen, m_episodeButtonOpen);
}

void VideoControlsState::resolutionButtonEntered() {
    if (m_resolutionMenuOpen)
        m_resolutionCloseTimer.stop();
}

void VideoControlsState::resolutionButtonExited() {
    // The delay gives the pointer time to cross from the button to the menu, whose entry stops the
    // timer.
    if (m_resolutionMenuOpen)
        m_resolutionCloseTimer.start();
}

void VideoControlsState::resolutionMenuEntered() {
    m_resolutionCloseTimer.stop();
    setForce(true);
}

void VideoControlsState::resolutionMenuExited() {
    m_resolutionCloseTimer.start();
    // The hold ends at once while the menu itself stays open until the timer fires; coming back in
    // time stops the timer and takes the hold again.
    setForce(false);
}

void VideoControlsState::chooseResolution(qint64 id) {
    m_resolutionCloseTimer.stop();
    setMenus(false, m_speedMenuOpen, m_episodeButtonOpen);
    setForce(false); // also when the same resolution is chosen again
    if (m_controller)
        m_controller->changeResolutionTo(id);
}

void VideoControlsState::toggleSpeedMenu() {
    const bool open = !m_speedMenuOpen;
    // Works as the resolution menu does, with its own timer, so a pending close of one menu cannot
    // shut the other.
    m_speedCloseTimer.stop();
    setForce(open);
    setMenus(m_resolutionMenuOpen, open, m_episodeButtonOpen);
}

void VideoControlsState::speedButtonEntered() {
    if (m_speedMenuOpen)
        m_speedCloseTimer.stop();
}

void VideoControlsState::speedButtonExited() {
    if (m_speedMenuOpen)
        m_speedCloseTimer.start();
}

void VideoControlsState::speedMenuEntered() {
    m_speedCloseTimer.stop();
    setForce(true);
}

void VideoControlsState::speedMenuExited() {
    m_speedCloseTimer.start();
    setForce(false);
}

void VideoControlsState::chooseRate(const QString& rate) {
    m_speedCloseTimer.stop();
    setMenus(m_resolutionMenuOpen, false, m_episodeButtonOpen);
    setForce(false);
    if (m_controller)
        m_controller->changeRateTo(rate);
}

// ---- episode button and panel ------------------------------------------------------------------

void VideoControlsState::toggleEpisodePanel() {
    const bool open = !m_episodeButtonOpen;
    m_episodeButtonTimer.stop();
    setForce(open);
    // The button flag and the controller's panel flag are separate: the panel can outlast the
    // button's flag while the pointer is on it.
    if (m_controller)
        m_controller->setShowEpisodeMask(open);
    setMenus(m_resolutionMenuOpen, m_speedMenuOpen, open);
}

void VideoControlsState::episodeButtonExited() {
    if (m_episodeButtonOpen)
        m_episodeButtonTimer.start();
}

void VideoControlsState::episodePanelEntered() {
    m_episodePanelTimer.stop();
    if (!m_controller)
        return;
    m_controller->setShowEpisodeMask(true);
    m_controller->setForceDisplayControl(true);
    // This is what the button's timer checks. Having left the button with its close pending, the
    // pointer reaches the panel, and the timeout then leaves the panel and the hold alone.
    m_controller->setMouseOnEpisodeMask(true);
}

void VideoControlsState::episodePanelExited() {
    if (m_controller)
        m_controller->setMouseOnEpisodeMask(false);
    m_episodePanelTimer.start();
}

void VideoControlsState::chooseEpisode(int index) {
    // Both timers are stopped because either could fire after the switch and release a hold taken
    // since by another menu.
    m_episodePanelTimer.stop();
    m_episodeButtonTimer.stop();
    setMenus(m_resolutionMenuOpen, m_speedMenuOpen, false);
    if (!m_controller)
        return;
    // The panel disappears under the pointer, which then never reports leaving it.
    m_controller->setMouseOnEpisodeMask(false);
    m_controller->setForceDisplayControl(false);
    m_controller->switchEpisodeAt(index); // closes the panel
}

// ---- volume and keys ---------------------------------------------------------------------------

void VideoControlsState::setVolume(double volume) {
    volume = std::clamp(volume, 0.0, 100.0);
    // Zero is not recorded, so the level to return to survives muting.
    if (volume > 0)
        m_volumeBeforeMute = volume;
    // Compared before m_volume is overwritten; the signal waits until the end, when the request
    // has been passed on.
    const bool changed = !qFuzzyCompare(m_volume + 1, volume + 1);
    m_volume = volume;
    if (VideoEngine* engine = target()) {
        // Recorded before the engine is called, since a report may arrive while that call is still
        // running and must find the value to match.
        m_pendingVolume = volume;
        m_pendingSince.start();
        // The player's own engine takes the volume kept for every player (it hands it on).
        if (PlayerVolumeService* shared = sharedVolume())
            shared->setVolume(volume);
        else
            engine->setVolume(volume);
    }
    if (changed)
        Q_EMIT volumeChanged();
}

double VideoControlsState::changeVolume(double delta) {
    setVolume(m_volume + delta);
    // Returns the level after clamping: a step of 5 from 98 gives 100, not 103.
    return m_volume;
}

PlayerVolumeService* VideoControlsState::sharedVolume() const {
    if (!m_controller)
        return nullptr;
    const PlayerCore& core = m_controller->core();
    // The shared service is used only when the engine being controlled is the core's own. A
    // different engine set through setEngine gets its volume directly and leaves the shared level
    // untouched.
    return core.volume() && target() == core.engine() ? core.volume() : nullptr;
}

void VideoControlsState::toggleMute() {
    // The kept level outlives this overlay (and the run): un-silencing goes back to it.
    if (PlayerVolumeService* shared = sharedVolume()) {
        setVolume(shared->muted() ? shared->level() : 0);
        return;
    }
    if (m_volume > 0) {
        // m_volume may have come from an engine report, which does not update m_volumeBeforeMute.
        // If the engine reported 40, saving it here makes the next toggle return to 40 rather than
        // to the last level set through this class.
        const double before = m_volume;
        setVolume(0);
        m_volumeBeforeMute = before;
    } else {
        // Full volume is the fallback when no level above zero has been kept.
        setVolume(m_volumeBeforeMute > 0 ? m_volumeBeforeMute : 100);
    }
}

void VideoControlsState::seekBy(double delta) {
    // The engine keeps the target inside the file.
    if (VideoEngine* engine = target())
        engine->seek(engine->position() + delta);
}

void VideoControlsState::toggleFullscreen() {
    Q_EMIT toggleFullscreenRequested();
}

// True means the key is consumed; false leaves it for other handlers.
bool VideoControlsState::handleKey(int key) {
    // While an ad holds the player its keys do nothing: it is neither paused, sought nor left.
    if (m_controller && m_controller->isAdPlaying()) {
        switch (key) {
        case Qt::Key_Space:
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaPause:
        case Qt::Key_MediaTogglePlayPause:
        case Qt::Key_MediaNext:
        case Qt::Key_MediaPrevious:
        case Qt::Key_J:
        case Qt::Key_I:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_F:
        case Qt::Key_Escape:
            return true;
        default:
            // Keys not listed go on to the normal handling below, so M still mutes during an ad
            // although Up and Down are swallowed.
            break;
        }
    }
    switch (key) {
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_Space:
        playOrPause();
        return true;
    case Qt::Key_MediaNext:
    case Qt::Key_MediaPrevious:
        // The engine holds a single item: its own next and previous have nowhere to go.
        return true;
    case Qt::Key_J:
    case Qt::Key_I:
        seekBy(key == Qt::Key_I ? kKeySeekLong : -kKeySeekLong);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        seekBy(key == Qt::Key_Right ? kKeySeekShort : -kKeySeekShort);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        changeVolume(key == Qt::Key_Up ? kVolumeStep : -kVolumeStep);
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_F:
        toggleFullscreen();
        return true;
    case Qt::Key_Escape:
        // Outside fullscreen Escape belongs to whoever else wants it.
        if (!m_fullscreenLayout)
            return false;
        Q_EMIT exitFullscreenRequested();
        return true;
    default:
        return false;
    }
}

// ---- position text -----------------------------------------------------------------------------

QString VideoControlsState::formatTime(double seconds, bool withHours) {
    // Not-a-number, infinite and negative times count as 0, which also keeps the conversion to an
    // integer defined. Fractions are dropped: 3725.9 becomes 3725, shown as 1:02:05 with hours and
    // 62:05 without.
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(seconds)) : 0;
    const qint64 s = total % 60;
    if (!withHours) {
        return QStringLiteral("%1:%2")
            .arg(total / 60, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

QString VideoControlsState::positionText(double position, double duration) {
    // The duration alone picks the format for both halves, so the text does not change shape as
    // playback passes one hour. Position 125 of 5400 gives 0:02:05 / 1:30:00; an unknown duration
    // falls back to minutes and seconds and reads 00:00.
    const bool hours = std::isfinite(duration) && duration >= 3600;
    return formatTime(position, hours) + QStringLiteral(" / ") + formatTime(duration, hours);
}

} // namespace vesnor
