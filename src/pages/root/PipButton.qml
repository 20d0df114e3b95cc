import QtQuick
import Vesnor.Widgets

// A white icon button of the floating window.
Item {
    id: button

    property url source
    signal clicked

    width: 36
    height: 36

    SvgIcon {
        anchors.fill: parent
        source: button.source
        color: hover.hovered ? Theme.accent : "white"
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler { onTapped: button.clicked() }
}
