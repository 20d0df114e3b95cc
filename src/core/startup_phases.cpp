#include "core/startup_phases.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <vector>

namespace vesnor {

namespace {

struct Mark {
    const char* phase;
    double atMs;
};

struct Recorder {
    QElapsedTimer clock;
    double startMs = 0; // where the clock started, counted from the origin
    bool enabled = false;
    std::vector<Mark> marks;
    std::size_t printed = 0;

    Recorder() {
        clock.start();
        const QByteArray asked = qgetenv("VESNOR_STARTUP_PHASES");
        enabled = !asked.isEmpty() && asked != "0";
        bool given = false;
        const qint64 origin = asked.toLongLong(&given);
        // A small number is a switch, not a moment of the clock.
        if (given && origin > 1)
            startMs = double(clock.msecsSinceReference() - origin);
        if (enabled)
            marks.reserve(64);
    }
};

// Built during static initialisation, so "1" counts from just before main.
Recorder& recorder() {
    static Recorder r;
    return r;
}
[[maybe_unused]] const Recorder& kStartEarly = recorder();

} // namespace

bool StartupPhases::enabled() { return recorder().enabled; }

void StartupPhases::mark(const char* phase) {
    Recorder& r = recorder();
    if (r.enabled)
        r.marks.push_back({phase, r.startMs + double(r.clock.nsecsElapsed()) / 1e6});
}

void StartupPhases::print() {
    Recorder& r = recorder();
    if (!r.enabled || r.printed == r.marks.size())
        return;
    QTextStream out(stdout);
    for (; r.printed < r.marks.size(); ++r.printed) {
        const Mark& m = r.marks[r.printed];
        out << "startup-phase " << QString::number(m.atMs, 'f', 1) << ' ' << m.phase << '\n';
    }
    out.flush();
}

} // namespace vesnor
