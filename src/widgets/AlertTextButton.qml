import QtQuick
import QtQuick.Templates as T

// A text-only dialog button: no background and no press highlight.
T.AbstractButton {
    id: control

    implicitWidth: 120
    implicitHeight: 50
    hoverEnabled: true

    contentItem: PlainText {
        text: control.text
        color: "#FFBBBBBB"
        font.family: Theme.fontFamily
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
