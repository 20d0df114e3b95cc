import QtQuick
import Vesnor.Widgets

// One of the stage's round icon buttons: 40 wide, the icon in its colour, a pointing hand on hover.
Item {
    id: button

    property string source
    property color color: "white"
    signal clicked()

    width: 40
    height: 40
    opacity: enabled ? 1 : 0.4

    SvgIcon {
        anchors.fill: parent
        source: button.source
        color: button.color
        opacity: hover.hovered ? 1 : 0.9
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onTapped: button.clicked()
    }
}
