pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Widgets

// A tinted icon in a square press area: the skip, picture-in-picture and fullscreen buttons.
Item {
    id: button

    property url source
    property real iconSize: 28
    property real iconWidth: iconSize
    property color color: "#FFFFFFFF"
    readonly property bool hovered: area.containsMouse

    signal clicked

    implicitWidth: 50
    implicitHeight: 50

    SvgIcon {
        anchors.centerIn: parent
        width: button.iconWidth
        height: button.iconSize
        source: button.source
        color: button.color
        opacity: area.containsMouse ? 1 : 0.9
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
