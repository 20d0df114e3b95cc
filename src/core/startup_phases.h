#pragma once

#include <QString>

namespace vesnor {

// Marks of the start-up's phases (QML load, each init step, the root frame's build, the first frame),
// so the next start-up cost shows where it sits. Marking is a clock read and a small append; nothing is
// printed unless the environment asks for it:
//   VESNOR_STARTUP_PHASES=1        times from the recorder's own start (static initialisation)
//   VESNOR_STARTUP_PHASES=<ms>     times from that moment of the monotonic clock (what QElapsedTimer
//                                  reads; a benchmark passes the moment it started the process)
// The table goes to standard output, one "startup-phase <ms> <name>" line per mark.
class StartupPhases {
public:
    [[nodiscard]] static bool enabled();
    // Records a phase as finished now. The name is kept as given (a literal or a type's name).
    static void mark(const char* phase);
    // Prints the marks recorded so far (once; later calls print only newer marks).
    static void print();
};

} // namespace vesnor
