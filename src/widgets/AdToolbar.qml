pragma ComponentBehavior: Bound
import QtQuick

// The small bar on every ad: the seconds left, "免广告" and, when asked for, "关闭". A countdown of 5
// shows 5s, 4s ... 1s, one a second, then the counter goes and, after the next frame, finished()
// runs: a pop-up closes by itself, an ad in the player ends. Without a countdown (0 or less) only the
// buttons end the ad. Its timer goes with it.
Row {
    id: bar

    objectName: "adToolbar"

    // Seconds of the countdown; read when the bar is made.
    property int countDownTime: 0
    property bool showClose: false

    // "免广告".
    signal adFree
    // The countdown's end and "关闭".
    signal finished

    // Seconds left; 0 while no countdown runs.
    property int secondsLeft: 0
    property bool gone: false

    spacing: 10

    function tick() {
        if (bar.gone)
            return
        if (bar.secondsLeft <= 1) {
            ticker.stop()
            bar.secondsLeft = 0
            bar.finishAfterNextFrame()
            return
        }
        bar.secondsLeft -= 1
    }

    // The counter's removal is drawn before the ad goes: finished() follows the next frame shown
    // (or a quarter second, when no frame comes because the window is hidden).
    property bool finishing: false
    property var frameSource: null
    function finishAfterNextFrame() {
        bar.finishing = true
        const window = bar.Window.window
        if (window && window.visible) {
            bar.frameSource = window
            window.frameSwapped.connect(bar, bar.finishNow)
            window.update()
        }
        fallback.start()
    }
    function finishNow() {
        if (bar.frameSource) {
            bar.frameSource.frameSwapped.disconnect(bar, bar.finishNow)
            bar.frameSource = null
        }
        fallback.stop()
        if (bar.gone || !bar.finishing)
            return
        bar.finishing = false
        bar.finished()
    }

    Timer {
        id: fallback
        interval: 250
        onTriggered: bar.finishNow()
    }

    Component.onCompleted: {
        if (bar.countDownTime > 0) {
            bar.secondsLeft = bar.countDownTime
            ticker.start()
        }
    }
    Component.onDestruction: {
        bar.gone = true
        ticker.stop()
    }

    Timer {
        id: ticker
        interval: 1000
        repeat: true
        onTriggered: bar.tick()
    }

    // A dark see-through pill, at least 48 x 28 (one height for all, whatever the script), with
    // text of 18.
    component Pill: Rectangle {
        id: pill
        property alias text: label.text
        property bool pressable: true
        signal tapped

        implicitWidth: Math.max(48, label.implicitWidth + 20)
        implicitHeight: 32
        radius: height / 2
        color: pillHover.hovered && pill.pressable ? "#B3000000" : "#80000000"

        PlainText {
            id: label
            anchors.centerIn: parent
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
        HoverHandler {
            id: pillHover
            enabled: pill.pressable
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            enabled: pill.pressable
            onTapped: pill.tapped()
        }
    }

    Pill {
        objectName: "adCountdown"
        visible: bar.secondsLeft > 0
        pressable: false
        text: bar.secondsLeft + "s"
    }
    Pill {
        objectName: "adFreeButton"
        text: qsTr("免广告")
        onTapped: bar.adFree()
    }
    Pill {
        objectName: "adCloseButton"
        visible: bar.showClose
        text: qsTr("关闭")
        onTapped: bar.finished()
    }
}
