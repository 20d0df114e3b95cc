import QtQuick
import Vesnor.Widgets

// An icon with a label that appears on hover: the icon shrinks and rises while the label fades
// in and rises beneath it (200 ms). The tool bar's shortcut buttons are made of it.
Item {
    id: root

    required property url source
    required property string label
    property real iconSize: 24
    property color color: Theme.textSecondary
    property color hoverColor: Theme.accent
    property real labelPixelSize: 10
    property int duration: 200
    readonly property bool hovered: hover.hovered

    signal clicked

    implicitWidth: Math.max(iconSize + 20, caption.implicitWidth + 4)
    implicitHeight: iconSize + 20

    SvgIcon {
        id: icon
        objectName: "hoverIcon"
        width: root.iconSize
        height: root.iconSize
        x: (root.width - width) / 2
        y: (root.height - height) / 2 - (root.hovered ? caption.height / 2 + 1 : 0)
        scale: root.hovered ? 0.75 : 1
        source: root.source
        color: root.hovered ? root.hoverColor : root.color

        Behavior on y {
            NumberAnimation {
                duration: root.duration
                easing.type: Easing.OutCubic
            }
        }
        Behavior on scale {
            NumberAnimation {
                duration: root.duration
                easing.type: Easing.OutCubic
            }
        }
        Behavior on color {
            ColorAnimation {
                duration: root.duration
            }
        }
    }

    PlainText {
        id: caption
        objectName: "hoverLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        // Below the shrunken icon when shown; a few pixels lower while hidden, so it rises in.
        y: root.height / 2 + root.iconSize * 0.375 - height / 2 + (root.hovered ? 0 : 6)
        opacity: root.hovered ? 1 : 0
        text: root.label
        color: root.hoverColor
        font.family: Theme.fontFamily
        font.pixelSize: root.labelPixelSize

        Behavior on y {
            NumberAnimation {
                duration: root.duration
                easing.type: Easing.OutCubic
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: root.duration
            }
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
