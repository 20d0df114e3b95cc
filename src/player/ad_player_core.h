#pragma once

#include "models/ad.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace vesnor {

class AdConfigService;
class VideoEngine;

// What the in-player ad layer asks of the player it sits on.
class AdPlayerHost {
public:
    // Ends the pre-roll: the viewer's position is restored.
    virtual void seekToHistoryPosition() = 0;
    // Play/pause of the main video, while no ad holds the keys.
    virtual void playOrPauseMain() = 0;
    // The engine of the main video.
    [[nodiscard]] virtual VideoEngine& mainEngine() = 0;

protected:
    ~AdPlayerHost() = default;
};

// The durations of the ad flow. Tests shorten them to drive the flow on a clock of their own.
struct AdPlayerTiming {
    // After an ad video is told to play: when it is checked for having really started.
    std::chrono::milliseconds startCheck{900};
    // An ad video that opens or moves on no further for this long is given up: the main video plays.
    std::chrono::milliseconds giveUp{10000};
    // One step of the timed-ad countdown (its interval counts in these steps).
    std::chrono::milliseconds tick{1000};
};

// What the ad layer asks of the page around the player: the fullscreen hand-over and the focus.
// Unset parts mean no fullscreen and no focus to give back.
struct AdPlayerView {
    std::function<bool()> videoFullscreen;    // the main video is shown fullscreen
    std::function<void()> exitVideoFullscreen;
    std::function<void()> restoreFocus;       // back to the player's controls, after the next frame
};

// The in-player ads of one player: the pre-roll before each new video, the resume ad when a paused
// video plays again, and the timed ad after a stretch of playing time. Ads are picked, counted and
// clicked through AdConfigService; its three engines play the ad videos. Without the service no ad is
// ever shown: the pre-roll check hands straight back to the core and play/pause go to the main video.
//
// Every ad has its own serial. A step of an ad that resumes after a wait (the open, the start check)
// goes on only while that same ad still holds the player; otherwise it pauses the engine it was using
// and ends, so an ad never starts after its page was reset or its episode switched.
class AdPlayerCore : public QObject {
    Q_OBJECT

public:
    AdPlayerCore(AdPlayerHost& host, AdConfigService* ads, QObject* parent = nullptr);
    ~AdPlayerCore() override;

    void setTiming(AdPlayerTiming timing) { m_timing = timing; }
    [[nodiscard]] const AdPlayerTiming& timing() const { return m_timing; }
    void setView(AdPlayerView view) { m_view = std::move(view); }

    void initAdPlayer();
    // A title is being opened: the ad clips are opened ahead (not awaited).
    void preloadPlayAdVideos();
    // Whether a pre-roll may play before the next video: the core then opens the video paused at its
    // start, and the viewer's position is restored when the pre-roll decision is over.
    [[nodiscard]] bool mayShowPreRoll() const;
    // Called when a new address reports its duration: ends, now or after an ad, by restoring the
    // viewer's position.
    void checkAndShowPreRollAd();
    // True while an ad plays: the core then keeps its viewing timers paused. A pause→play of the main
    // video (after the pre-roll decision) shows a resume ad.
    [[nodiscard]] bool shouldInterceptPlayingStateChange(bool playing);
    // The timed-ad countdown runs while the main video plays.
    void pauseOrResumeTimesAdTimer(bool paused);
    // A new episode or the page reset: the ad of the old video goes, and the next video gets its own
    // pre-roll decision. The timed-ad countdown keeps its value.
    QCoro::Task<> resetAdState();
    void disposeAdPlayer();
    // Play/pause: the ad's engine while an ad plays, else the main video.
    void playOrPause();

    // Ends the ad on screen (its countdown ran out, or the viewer chose so).
    void stopAd();
    // "免广告": the ad ends and the invite page opens.
    void adFree();
    // A click on an ad: an in-app target ends the ad first (leaving video fullscreen); a web page
    // opens while the ad goes on.
    void onPlayAdClick(const PlayAd& ad, PlayAdType type);

    [[nodiscard]] bool isAdPlaying() const { return m_isAdPlaying; }
    [[nodiscard]] PlayAdType currentAdType() const { return m_currentAdType; }
    [[nodiscard]] const std::optional<PlayAd>& currentAd() const { return m_currentAd; }
    [[nodiscard]] bool preRollDone() const { return m_preRollDone; }
    // The engine whose picture the player shows for the ad: the current kind's, or the pre-roll one.
    [[nodiscard]] VideoEngine* adVideoController() const;
    // FullscreenAdPage stands over the fullscreen video.
    [[nodiscard]] bool adPagePushed() const { return m_adPagePushed; }
    // Steps left until the next timed ad, and the interval it starts again from.
    [[nodiscard]] qint64 timesAdCountdown() const { return m_timesCountdown; }
    [[nodiscard]] qint64 timesAdInterval() const;
    [[nodiscard]] bool timesAdTimerRunning() const { return m_timesTimer.isActive(); }
    // One more for every ad shown, so a view can build its layer anew for each.
    [[nodiscard]] quint64 adSerial() const { return m_serial; }

    // The interval of the timed ads in seconds: the first timed ad's showOneBegin, else 600.
    [[nodiscard]] static qint64 timesAdIntervalSecondsFromConfig(const QList<PlayAd>& timesAds);

Q_SIGNALS:
    // isAdPlaying, currentAd or currentAdType changed.
    void adStateChanged();
    void adPagePushedChanged();

private:
    QCoro::Task<> playAd(PlayAd ad, PlayAdType type);
    QCoro::Task<> playVideoAd(PlayAd ad, PlayAdType type, quint64 serial);
    void playImageAd(PlayAdType type);
    QCoro::Task<> reopenAdAndPlayFromStart(VideoEngine* engine, QString url, PlayAdType type, quint64 serial);
    void failAd(PlayAdType type, const QString& message);
    void onAdCompleted();
    void checkAndShowResumeAd();
    void checkAndShowTimesAd();
    void finishPreRoll();
    void clearAd();
    void pauseMain();
    void playMain();
    [[nodiscard]] bool isCurrent(quint64 serial, PlayAdType type) const;
    // A step of an ad that is no longer current leaves the engine it was using silent.
    void silenceStale(VideoEngine* engine);
    // After an await: whether the ad step goes on (both still there, still the current ad); a stale
    // step silences the engine it used.
    [[nodiscard]] static bool goesOn(const QPointer<AdPlayerCore>& self, const QPointer<VideoEngine>& engine,
                                     quint64 serial, PlayAdType type);
    void enterFullscreenForAd();
    void exitFullscreenForAd();
    void armWatchdog(VideoEngine* engine);
    void disarmWatchdog();

    AdPlayerHost& m_host;
    QPointer<AdConfigService> m_ads;
    AdPlayerTiming m_timing;
    AdPlayerView m_view;

    PlayAdType m_currentAdType = PlayAdType::none;
    std::optional<PlayAd> m_currentAd;
    bool m_isAdPlaying = false;
    bool m_preRollDone = false;
    bool m_lastPlaying = false;
    bool m_adPagePushed = false;
    bool m_disposed = false;
    bool m_adPausedByViewer = false;
    qint64 m_timesCountdown = 0;
    quint64 m_serial = 0;
    QTimer m_timesTimer;
    // Gives up an ad video that does not move on; restarted by its every position.
    QTimer m_watchdog;
    QPointer<VideoEngine> m_watched;
    QMetaObject::Connection m_watchedPosition;
};

} // namespace vesnor
