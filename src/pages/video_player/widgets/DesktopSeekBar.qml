import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The seek bar: a 2-high track (4 while hovered or pressed) with the hover fill, the buffered and
// the played parts, a thumb, and the opening/ending marks of the episode. Pressing holds the
// controls (the controller's isDragging); moving with the button down seeks continuously.
// Made afresh per episode and per appearance of the controls, so `dragged` means "dragged since
// this bar appeared".
Item {
    id: bar

    required property var engine
    required property VideoControlsState controlsState
    property real opening: 0
    property real ending: 0
    // Set once the viewer has dragged on this bar; the skip-point setting buttons wait for it.
    property bool dragged: false
    // Where the skip buttons stack above the bar.
    readonly property alias skipButtonsSlot: skipButtonsSlot

    readonly property real duration: engine ? engine.duration : 0
    readonly property real position: engine ? engine.position : 0
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    readonly property bool active: hovered || pressed
    readonly property real pointerFraction: clamp(area.mouseX / Math.max(1, width))
    readonly property real playedFraction: pressed ? pointerFraction : (duration > 0 ? clamp(position / duration) : 0)
    readonly property real bufferedFraction: duration > 0 && engine ? clamp(engine.bufferedPosition / duration) : 0
    // Where a fraction of the file sits along the bar (the thumb's centre, the marks).
    function xAt(fraction) {
        return (width - 5) * fraction
    }
    function clamp(value) {
        return Math.max(0, Math.min(1, value))
    }
    function seekToPointer() {
        if (engine && duration > 0)
            engine.seek(duration * pointerFraction)
    }

    objectName: "desktopSeekBar"
    implicitHeight: 36

    Component.onDestruction: {
        if (bar.controlsState)
            bar.controlsState.seekBarDisposed()
    }

    Item {
        id: skipButtonsSlot
        objectName: "skipButtonsSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: track.top
        anchors.bottomMargin: 12
        height: childrenRect.height
    }

    MouseArea {
        id: area
        anchors.fill: parent
        // An ad is not sought through.
        enabled: !(bar.controlsState && bar.controlsState.controller && bar.controlsState.controller.isAdPlaying)
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.PointingHandCursor

        onPressed: {
            bar.controlsState.seekBarPressed()
            bar.seekToPointer()
        }
        onPositionChanged: {
            if (!pressed)
                return
            bar.dragged = true
            bar.seekToPointer()
        }
        onReleased: bar.controlsState.seekBarReleased()
        onCanceled: bar.controlsState.seekBarReleased()
    }

    Item {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: bar.active ? 4 : 2

        Behavior on height {
            NumberAnimation {
                duration: 150
            }
        }

        Rectangle {
            anchors.fill: parent
            color: "#3DFFFFFF"
        }
        Rectangle {
            objectName: "seekHoverFill"
            width: bar.hovered ? Math.max(0, Math.min(parent.width, area.mouseX)) : 0
            height: parent.height
            color: "#3DFFFFFF"
        }
        Rectangle {
            objectName: "seekBuffered"
            width: parent.width * bar.bufferedFraction
            height: parent.height
            color: "#802FE6AF"
        }
        Rectangle {
            objectName: "seekPlayed"
            width: parent.width * bar.playedFraction
            height: parent.height
            color: Theme.accent

            Behavior on width {
                enabled: !bar.pressed
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    Repeater {
        model: [bar.opening, bar.ending]

        Rectangle {
            id: mark
            required property real modelData
            objectName: "seekMark"
            visible: bar.active && bar.duration > 0 && modelData !== 0
            x: bar.xAt(bar.clamp(modelData / Math.max(bar.duration, 1e-9))) - width / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 2.5
            height: 10
            color: "#80FFFFFF"
        }
    }

    Rectangle {
        objectName: "seekThumb"
        anchors.verticalCenter: parent.verticalCenter
        x: bar.xAt(bar.playedFraction) - width / 2
        width: 10
        height: 10
        radius: 5
        color: Theme.accent
        opacity: bar.active ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }
}
