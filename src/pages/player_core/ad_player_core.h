#pragma once

#include <QCoroTask>

#include <functional>

namespace vesnor {

// The in-player ad layer as the core sees it. With no ad configured, which is all this build knows,
// nothing is ever intercepted: the pre-roll check hands straight back to the core and play/pause go
// to the main video.
class AdPlayerCore {
public:
    struct CoreHooks {
        std::function<void()> seekToHistoryPosition;
        std::function<void()> playOrPauseMain;
    };
    explicit AdPlayerCore(CoreHooks hooks) : m_core(std::move(hooks)) {}

    void initAdPlayer() {}
    // Called when a new address reports its duration: ends, now or after an ad, by restoring the
    // viewer's position.
    void checkAndShowPreRollAd() {
        if (m_core.seekToHistoryPosition)
            m_core.seekToHistoryPosition();
    }
    // True while an ad plays: the core then keeps its viewing timers paused.
    [[nodiscard]] bool shouldInterceptPlayingStateChange(bool /*playing*/) { return false; }
    void pauseOrResumeTimesAdTimer(bool /*pause*/) {}
    QCoro::Task<> resetAdState() { co_return; }
    void disposeAdPlayer() {}
    QCoro::Task<> scheduleShowPlayAdsOnEnter() { co_return; }
    void playOrPause() {
        if (m_core.playOrPauseMain)
            m_core.playOrPauseMain();
    }
    [[nodiscard]] bool isAdPlaying() const { return false; }

private:
    CoreHooks m_core;
};

} // namespace vesnor
