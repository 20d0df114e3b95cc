#pragma once

#include <QCoroTask>

namespace vesnor {

// What the in-player ad layer asks of the player it sits on.
class AdPlayerHost {
public:
    // Ends the pre-roll: the viewer's position is restored.
    virtual void seekToHistoryPosition() = 0;
    // Play/pause of the main video, while no ad holds the keys.
    virtual void playOrPauseMain() = 0;

protected:
    ~AdPlayerHost() = default;
};

// The in-player ad layer as the core sees it. With no ad configured, which is all this build knows,
// nothing is ever intercepted: the pre-roll check hands straight back to the core and play/pause go
// to the main video.
class AdPlayerCore {
public:
    explicit AdPlayerCore(AdPlayerHost& host) : m_host(host) {}

    void initAdPlayer() {}
    // Whether a pre-roll may play before the next episode: when none can, the viewer's position is
    // known before the file opens and the file is opened there.
    [[nodiscard]] bool mayShowPreRoll() const { return false; }
    // Called when a new address reports its duration: ends, now or after an ad, by restoring the
    // viewer's position.
    void checkAndShowPreRollAd() { m_host.seekToHistoryPosition(); }
    // True while an ad plays: the core then keeps its viewing timers paused.
    [[nodiscard]] bool shouldInterceptPlayingStateChange(bool /*playing*/) { return false; }
    void pauseOrResumeTimesAdTimer(bool /*pause*/) {}
    QCoro::Task<> resetAdState() { co_return; }
    void disposeAdPlayer() {}
    QCoro::Task<> scheduleShowPlayAdsOnEnter() { co_return; }
    void playOrPause() { m_host.playOrPauseMain(); }
    [[nodiscard]] bool isAdPlaying() const { return false; }

private:
    AdPlayerHost& m_host;
};

} // namespace vesnor
