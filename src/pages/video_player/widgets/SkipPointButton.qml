import QtQuick
import Vesnor.Widgets

// One of the skip buttons above the seek bar: accent text on a black 70 % plate, fading in and out.
Rectangle {
    id: button

    property alias text: label.text
    property bool shown: false
    signal pressed

    implicitWidth: label.implicitWidth + 40
    implicitHeight: Math.min(36, label.implicitHeight + 15)
    radius: 4
    color: "#B3000000"
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }

    PlainText {
        id: label
        anchors.centerIn: parent
        color: Theme.accent
        font.pixelSize: 16
    }

    MouseArea {
        anchors.fill: parent
        enabled: button.shown
        cursorShape: Qt.PointingHandCursor
        onClicked: button.pressed()
    }
}
