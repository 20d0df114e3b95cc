import QtQuick
import QtQuick.Controls

// The tip of a window button, shown after a moment under the pointer. In a file of its own: its type
// comes from Qt Quick Controls, which the tool bar then loads on the first hover rather than with the
// first frame.
ToolTip {
    delay: 600
    visible: true
}
