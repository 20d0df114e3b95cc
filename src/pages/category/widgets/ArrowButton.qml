import QtQuick
import Vesnor.Widgets

// A round dark button with a chevron, for paging horizontal lists.
Rectangle {
    id: button

    property url source
    signal clicked

    width: 36
    height: 36
    radius: 18
    color: hover.hovered ? "#CC2FE6AF" : "#99000000"
    Behavior on color { ColorAnimation { duration: 150 } }
    Behavior on opacity { NumberAnimation { duration: 150 } }

    SvgIcon {
        anchors.centerIn: parent
        width: 20
        height: 20
        source: button.source
        color: "white"
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler { onTapped: button.clicked() }
}
