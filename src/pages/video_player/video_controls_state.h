#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vesnor {

class PlayerCoreController;
class PlayerVolumeService;
class VideoEngine;

// The timing rules of the controls drawn over a player's video: when the overlay shows and hides,
// its menus and the episode panel with their close timers, the ±15 badges, double presses, the
// keyboard shortcuts and the volume steps. Kept apart from the pictures so the rules can be
// exercised without a window. One instance per overlay; the controller's flags
// (forceDisplayControl, isDragging, showEpisodeMask, mouseOnEpisodeMask) are shared with the page.
class VideoControlsState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

public:
    static constexpr int kHideAfterMs = 5000;
    static constexpr int kFadeMs = 150;
    static constexpr int kDoublePressMs = 400;
    static constexpr int kMenuCloseMs = 500;
    static constexpr int kEpisodeCloseMs = 1000;
    static constexpr int kBadgeMs = 2000;
    static constexpr double kSeekStep = 15;
    static constexpr double kKeySeekLong = 10;
    static constexpr double kKeySeekShort = 2;
    static constexpr double kVolumeStep = 5;

    explicit VideoControlsState(QObject* parent = nullptr);
    ~VideoControlsState() override;

    Q_PROPERTY(
        vesnor::PlayerCoreController* controller READ controller WRITE setController NOTIFY controllerChanged)
    [[nodiscard]] PlayerCoreController* controller() const { return m_controller; }
    void setController(PlayerCoreController* controller);

    // The engine the shortcuts and the volume act on; without one, the controller's own.
    Q_PROPERTY(vesnor::VideoEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    [[nodiscard]] VideoEngine* engine() const { return m_engine; }
    void setEngine(VideoEngine* engine);

    // The fullscreen layout: hidden when first built, and without the resolution, episode, speed
    // and picture-in-picture buttons.
    Q_PROPERTY(bool fullscreenLayout READ fullscreenLayout WRITE setFullscreenLayout NOTIFY layoutChanged)
    [[nodiscard]] bool fullscreenLayout() const { return m_fullscreenLayout; }
    void setFullscreenLayout(bool fullscreen);

    // The current episode offers resolutions (bound by the view from the controller).
    Q_PROPERTY(bool hasResolutions READ hasResolutions WRITE setHasResolutions NOTIFY layoutChanged)
    [[nodiscard]] bool hasResolutions() const { return m_hasResolutions; }
    void setHasResolutions(bool has);

    Q_PROPERTY(bool showResolutionButton READ showResolutionButton NOTIFY layoutChanged)
    [[nodiscard]] bool showResolutionButton() const { return !m_fullscreenLayout && m_hasResolutions; }
    Q_PROPERTY(bool showEpisodeButton READ showEpisodeButton NOTIFY layoutChanged)
    [[nodiscard]] bool showEpisodeButton() const { return !m_fullscreenLayout && m_hasResolutions; }
    Q_PROPERTY(bool showSpeedButton READ showSpeedButton NOTIFY layoutChanged)
    [[nodiscard]] bool showSpeedButton() const { return !m_fullscreenLayout; }
    Q_PROPERTY(bool showPipButton READ showPipButton NOTIFY layoutChanged)
    [[nodiscard]] bool showPipButton() const { return !m_fullscreenLayout; }

    // Faded in (drives the opacity).
    Q_PROPERTY(bool visible READ isShown NOTIFY visibleChanged)
    [[nodiscard]] bool isShown() const { return m_visible; }
    // The overlay's parts exist: false once a fade-out has finished, true again when shown.
    Q_PROPERTY(bool mount READ mount NOTIFY mountChanged)
    [[nodiscard]] bool mount() const { return m_mount; }

    Q_PROPERTY(bool hideTimerActive READ hideTimerActive NOTIFY hideTimerChanged)
    [[nodiscard]] bool hideTimerActive() const { return m_hideTimer.isActive(); }

    Q_PROPERTY(bool resolutionMenuOpen READ resolutionMenuOpen NOTIFY menusChanged)
    [[nodiscard]] bool resolutionMenuOpen() const { return m_resolutionMenuOpen; }
    Q_PROPERTY(bool speedMenuOpen READ speedMenuOpen NOTIFY menusChanged)
    [[nodiscard]] bool speedMenuOpen() const { return m_speedMenuOpen; }
    Q_PROPERTY(bool episodeButtonOpen READ episodeButtonOpen NOTIFY menusChanged)
    [[nodiscard]] bool episodeButtonOpen() const { return m_episodeButtonOpen; }

    Q_PROPERTY(bool backwardBadgeVisible READ backwardBadgeVisible NOTIFY badgesChanged)
    [[nodiscard]] bool backwardBadgeVisible() const { return m_backwardBadge; }
    Q_PROPERTY(bool forwardBadgeVisible READ forwardBadgeVisible NOTIFY badgesChanged)
    [[nodiscard]] bool forwardBadgeVisible() const { return m_forwardBadge; }

    // 0..100: the engine's volume, or the last one set here while the engine catches up.
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    [[nodiscard]] double volume() const { return m_volume; }
    void setVolume(double volume);

    void classBegin() override {}
    void componentComplete() override;

    // --- pointer over the video
    Q_INVOKABLE void pointerEntered();
    // Hover, a button going down or moving while pressed.
    Q_INVOKABLE void pointerHovered();
    Q_INVOKABLE void pointerExited();
    // A tap released at the given time (ms on a monotonic clock); true when it completed a double
    // press. tapReleased() reads the overlay's own clock.
    Q_INVOKABLE bool tapReleasedAt(qint64 msecs);
    Q_INVOKABLE bool tapReleased();
    // The fade-out finished while hidden.
    Q_INVOKABLE void fadeOutFinished();

    // --- seek bar
    Q_INVOKABLE void seekBarPressed();
    Q_INVOKABLE void seekBarReleased();
    Q_INVOKABLE void seekBarDisposed();

    // --- centre bar
    Q_INVOKABLE void pressBackward();
    Q_INVOKABLE void pressForward();
    Q_INVOKABLE void playOrPause();

    // --- resolution and speed menus
    Q_INVOKABLE void toggleResolutionMenu();
    Q_INVOKABLE void resolutionButtonEntered();
    Q_INVOKABLE void resolutionButtonExited();
    Q_INVOKABLE void resolutionMenuEntered();
    Q_INVOKABLE void resolutionMenuExited();
    Q_INVOKABLE void chooseResolution(qint64 id);
    Q_INVOKABLE void toggleSpeedMenu();
    Q_INVOKABLE void speedButtonEntered();
    Q_INVOKABLE void speedButtonExited();
    Q_INVOKABLE void speedMenuEntered();
    Q_INVOKABLE void speedMenuExited();
    Q_INVOKABLE void chooseRate(const QString& rate);

    // --- episode button and panel
    Q_INVOKABLE void toggleEpisodePanel();
    Q_INVOKABLE void episodeButtonExited();
    // Enter or hover over the panel.
    Q_INVOKABLE void episodePanelEntered();
    Q_INVOKABLE void episodePanelExited();
    Q_INVOKABLE void chooseEpisode(int index);

    // --- volume and keys
    // Steps the volume by delta, clamped to 0..100; returns the new volume.
    Q_INVOKABLE double changeVolume(double delta);
    // Silences, or brings back the volume heard before silencing (also the M key).
    Q_INVOKABLE void toggleMute();
    // The player's keyboard shortcuts; true when the key was one of them.
    Q_INVOKABLE bool handleKey(int key);
    Q_INVOKABLE void toggleFullscreen();

    // "mm:ss / mm:ss", with hours once the duration reaches an hour.
    Q_INVOKABLE static QString positionText(double position, double duration);
    [[nodiscard]] static QString formatTime(double seconds, bool withHours);

    [[nodiscard]] bool hideTimerForceCheck() const { return m_hideForceCheck; }

Q_SIGNALS:
    void controllerChanged();
    void engineChanged();
    void layoutChanged();
    void visibleChanged();
    void mountChanged();
    void hideTimerChanged();
    void menusChanged();
    void badgesChanged();
    void volumeChanged();
    // Video fullscreen is asked to toggle (double press, F, the fullscreen button) or to end (Escape).
    void toggleFullscreenRequested();
    void exitFullscreenRequested();

private:
    [[nodiscard]] VideoEngine* target() const;
    [[nodiscard]] PlayerVolumeService* sharedVolume() const;
    [[nodiscard]] bool dragging() const;
    [[nodiscard]] bool forced() const;
    void setForce(bool on);
    void show();
    void hide();
    void startHideTimer(bool forceCheck);
    void stopHideTimer();
    void onHideTimeout();
    void setMenus(bool resolution, bool speed, bool episode);
    void showBadge(bool forward);
    void seekBy(double delta);

    QPointer<PlayerCoreController> m_controller;
    QPointer<VideoEngine> m_engine;
    QMetaObject::Connection m_volumeConnection;
    bool m_fullscreenLayout = false;
    bool m_hasResolutions = false;
    bool m_visible = true;
    bool m_mount = true;
    bool m_hideForceCheck = false;
    bool m_resolutionMenuOpen = false;
    bool m_speedMenuOpen = false;
    bool m_episodeButtonOpen = false;
    bool m_backwardBadge = false;
    bool m_forwardBadge = false;
    double m_volume = 100;
    // The last volume set here, until the engine reports it back; older reports are stale.
    std::optional<double> m_pendingVolume;
    QElapsedTimer m_pendingSince;
    double m_volumeBeforeMute = 100;
    QElapsedTimer m_clock;
    // No tap yet: a lone first tap never completes a double press.
    std::optional<qint64> m_lastTap;

    // Children with names, so a test can find and fire them instead of waiting.
    QTimer m_hideTimer;
    QTimer m_resolutionCloseTimer;
    QTimer m_speedCloseTimer;
    QTimer m_episodeButtonTimer;
    QTimer m_episodePanelTimer;
    QTimer m_backwardBadgeTimer;
    QTimer m_forwardBadgeTimer;
};

} // namespace vesnor
