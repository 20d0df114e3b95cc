import QtQuick

// The placeholder of a picture that is still loading: a dark shape whose tone pulses gently.
// A pulse rather than a sweeping band, so rounded and circular shapes keep their outline.
Rectangle {
    id: root

    property color base: Theme.placeholder
    property color highlight: "#FF3A3A3A"

    color: base

    SequentialAnimation on color {
        running: root.visible
        loops: Animation.Infinite
        ColorAnimation {
            from: root.base
            to: root.highlight
            duration: 700
            easing.type: Easing.InOutQuad
        }
        ColorAnimation {
            from: root.highlight
            to: root.base
            duration: 700
            easing.type: Easing.InOutQuad
        }
    }
}
