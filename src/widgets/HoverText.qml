import QtQuick

// A text that eases into its hover style (colour, size, weight) while the pointer is over it.
PlainText {
    id: root

    property color normalColor: Theme.textPrimary
    property color hoverColor: Theme.accent
    property real normalPixelSize: 14
    property real hoverPixelSize: normalPixelSize
    property int normalWeight: Font.Normal
    property int hoverWeight: normalWeight
    property int duration: 200
    readonly property bool hovered: hover.hovered

    signal clicked

    color: hovered ? hoverColor : normalColor
    font.family: Theme.fontFamily
    font.pixelSize: hovered ? hoverPixelSize : normalPixelSize
    font.weight: hovered ? hoverWeight : normalWeight
    elide: maximumLineCount < 2147483647 ? Text.ElideRight : Text.ElideNone
    wrapMode: maximumLineCount < 2147483647 ? Text.Wrap : Text.NoWrap

    Behavior on color {
        ColorAnimation {
            duration: root.duration
            easing.type: Easing.InOutQuad
        }
    }
    Behavior on font.pixelSize {
        NumberAnimation {
            duration: root.duration
            easing.type: Easing.InOutQuad
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.clicked()
    }
}
