#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vesnor {

// How the main window is sized at start: on the display that holds the window's position (or the
// first display), small displays get the whole display, larger ones 80 % capped at 1400 x 1080.
class WindowRule {
public:
    struct Display {
        QPoint visibleOrigin; // top-left of the area not covered by task bars
        QSize size;           // the display's full size in logical pixels
    };

    static constexpr QSize kMinimumSize{516, 349};

    // Index of the display whose rectangle (visible origin, full size; left/top edges inclusive,
    // right/bottom exclusive) contains position; 0 when none does. -1 for an empty list.
    [[nodiscard]] static int chooseDisplay(const QList<Display>& displays, QPoint position);
    // The window size for a display of the given full size.
    [[nodiscard]] static QSize sizeFor(QSize display);
};

} // namespace vesnor
