#pragma once

namespace vesnor {

// Keeps the desktop from blanking the screen while at least one hold is taken (a video plays).
// Holds are counted across every engine; the desktop is asked once when the first is taken and told
// again when the last is released. Linux asks the session's org.freedesktop.ScreenSaver service;
// Windows marks the display as required for the UI thread. UI thread only.
class ScreenSaver {
public:
    static void hold();
    static void release();
    [[nodiscard]] static int holds();
    // True while the desktop has granted the inhibition (false where no service answers).
    [[nodiscard]] static bool inhibited();
};

} // namespace vesnor
