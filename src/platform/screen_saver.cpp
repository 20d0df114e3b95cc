/*
 * Counts holds on the screen and asks the system to keep it on only when the count leaves or
 * returns to zero. Windows is told directly through a thread flag. On D-Bus systems the request is
 * asynchronous: its reply brings a cookie that is needed to undo it, so releases and new holds can
 * arrive before the answer. All of this lives in one shared state without a lock.
 */
#include "screen_saver.h"

#include <QLoggingCategory>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#define VESNOR_SCREEN_SAVER_DBUS 1
#endif

#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcScreenSaver, "vesnor.platform.screensaver")

namespace vesnor {
namespace {

struct State {
    int holds = 0;
    bool requesting = false;   // an Inhibit call is on its way
    std::optional<uint> cookie; // granted inhibition
    bool unavailableLogged = false;
    bool windowsRequired = false;
};

State& state() {
    static State s;
    return s;
}

#if defined(VESNOR_SCREEN_SAVER_DBUS)
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

void logUnavailable(const QString& why) {
    if (std::exchange(state().unavailableLogged, true))
        return;
    qCDebug(lcScreenSaver) << "screen saver cannot be inhibited:" << why;
}

void uninhibit() {
    State& s = state();
    // Without a cookie there is nothing to undo yet. If a request is still on its way, its reply
    // handler does the undoing.
    if (!s.cookie)
        return;
    const uint cookie = *std::exchange(s.cookie, std::nullopt);
    auto message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    message << cookie;
    QDBusConnection::sessionBus().asyncCall(message);
}

void inhibit() {
    State& s = state();
    // A hold taken again before the reply arrives reuses the pending request: hold, release, hold
    // sends one Inhibit, and its cookie is kept because holds is 1 by then.
    if (s.cookie || s.requesting)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logUnavailable(QStringLiteral("no session bus"));
        return;
    }
    auto message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    message << QStringLiteral("Vesnor") << QStringLiteral("Playing a video");
    s.requesting = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        State& s = state();
        s.requesting = false;
        const QDBusPendingReply<uint> reply = *w;
        // After an error the current holds stay without inhibition; the next request goes out when
        // the count rises from 0 to 1 again.
        if (reply.isError()) {
            logUnavailable(reply.error().message());
            return;
        }
        s.cookie = reply.value();
        // Everything stopped while the desktop was answering.
        if (s.holds == 0)
            uninhibit();
    });
}
#endif

} // namespace

void ScreenSaver::hold() {
    if (++state().holds != 1)
        return;
#if defined(Q_OS_WIN)
    // ES_CONTINUOUS makes the flags last until the same thread's next such call, so release() must
    // run on the thread that called hold().
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    state().windowsRequired = true;
#elif defined(VESNOR_SCREEN_SAVER_DBUS)
    inhibit();
#endif
}

void ScreenSaver::release() {
    State& s = state();
    // A release without a hold is ignored, which keeps the count from going negative.
    if (s.holds == 0 || --s.holds != 0)
        return;
#if defined(Q_OS_WIN)
    SetThreadExecutionState(ES_CONTINUOUS);
    s.windowsRequired = false;
#elif defined(VESNOR_SCREEN_SAVER_DBUS)
    uninhibit();
#endif
}

int ScreenSaver::holds() { return state().holds; }

bool ScreenSaver::inhibited() { return state().cookie.has_value() || state().windowsRequired; }

} // namespace vesnor
