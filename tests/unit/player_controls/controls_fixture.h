#pragma once

#include "pages/video_player/video_controls_state.h"

#include <QTest>
#include <QTimer>

namespace vesnor::test {

// The overlay's timers are named children: a test fires one instead of waiting for it, after
// checking that it is running (a timer that was never started must not be fired).
inline bool fire(QObject* state, const char* timerName) {
    auto* timer = state->findChild<QTimer*>(QLatin1String(timerName));
    if (!timer || !timer->isActive())
        return false;
    timer->stop();
    return QMetaObject::invokeMethod(timer, "timeout");
}

inline bool running(QObject* state, const char* timerName) {
    auto* timer = state->findChild<QTimer*>(QLatin1String(timerName));
    return timer && timer->isActive();
}

} // namespace vesnor::test
