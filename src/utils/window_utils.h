#pragma once

#include <QString>

class QWindow;

namespace vesnor {

class Clipboard;

class WindowUtils {
public:
    // The application window's current size in logical pixels; 0 (and a log line) when there is no
    // application window.
    [[nodiscard]] static int getScreenWidth();
    [[nodiscard]] static int getScreenHeight();

    // The client's main window: the visible top-level window, else the first top-level one.
    [[nodiscard]] static QWindow* applicationWindow();
};

// Puts text on the system clipboard; a clipboard that refuses is logged, never thrown.
void copyToPasteboard(const QString& text);
void copyToPasteboard(const QString& text, Clipboard& clipboard);

} // namespace vesnor
