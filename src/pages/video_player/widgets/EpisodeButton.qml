pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// "选集": opens the episode panel at the right edge of the video.
Item {
    id: button

    required property VideoControlsState controlsState
    readonly property bool open: controlsState.episodeButtonOpen

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 56

    PlainText {
        id: label
        objectName: "episodeLabel"
        anchors.centerIn: parent
        text: qsTr("选集")
        color: button.open ? Theme.accent : "#B3FFFFFF"
        font.family: Theme.fontFamily
        font.pixelSize: 14

        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: {
                if (!containsMouse)
                    button.controlsState.episodeButtonExited()
            }
            onClicked: button.controlsState.toggleEpisodePanel()
        }
    }
}
