pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Widgets

// Play/pause that follows the engine: the two icons cross-fade, shrink to 0.8 and turn by up to 45°
// as the playing value moves between 0 and 1 in 200 ms. The first value is the engine's own, so the
// button does not animate when it is built.
Item {
    id: button

    required property var engine
    property real iconSize: 50
    property url playSource: "qrc:/assets/icons/ic_play.svg"
    property url pauseSource: "qrc:/assets/icons/ic_pause.svg"
    property color color: "#FFFFFFFF"
    readonly property bool playing: engine ? engine.playing : false
    property real progress: playing ? 1 : 0

    signal clicked

    implicitWidth: iconSize
    implicitHeight: iconSize

    Behavior on progress {
        NumberAnimation {
            duration: 200
            easing.type: Easing.InOutQuad
        }
    }

    SvgIcon {
        objectName: "playIcon"
        anchors.centerIn: parent
        width: button.iconSize
        height: button.iconSize
        source: button.playSource
        color: button.color
        opacity: 1 - button.progress
        scale: 0.8 + 0.2 * (1 - button.progress)
        rotation: 45 * button.progress
        visible: opacity > 0
    }
    SvgIcon {
        objectName: "pauseIcon"
        anchors.centerIn: parent
        width: button.iconSize
        height: button.iconSize
        source: button.pauseSource
        color: button.color
        opacity: button.progress
        scale: 0.8 + 0.2 * button.progress
        rotation: -45 * (1 - button.progress)
        visible: opacity > 0
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
