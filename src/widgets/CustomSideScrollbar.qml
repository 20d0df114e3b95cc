import QtQuick

// A slim vertical scrollbar beside a list: the thumb's length and place follow the list, dragging
// the thumb scrolls it, a click on the track pages toward the click. Hidden while everything fits.
Item {
    id: root

    required property Flickable flickable
    property color trackColor: "#1AFFFFFF"
    property color thumbColor: "#66FFFFFF"
    property color activeThumbColor: "#99FFFFFF"
    property real minimumThumbLength: 24

    readonly property real scrollRange: flickable ? Math.max(0, flickable.contentHeight + flickable.topMargin + flickable.bottomMargin - flickable.height) : 0
    readonly property real ratio: scrollRange > 0 ? Math.min(1, Math.max(0, (flickable.contentY - flickable.originY + flickable.topMargin) / scrollRange)) : 0

    implicitWidth: 6
    visible: scrollRange > 0

    function scrollToRatio(value: real) {
        const clamped = Math.min(1, Math.max(0, value))
        root.flickable.contentY = root.flickable.originY - root.flickable.topMargin + clamped * root.scrollRange
    }

    Rectangle {
        id: track
        anchors.fill: parent
        radius: width / 2
        color: root.trackColor

        MouseArea {
            anchors.fill: parent
            onClicked: mouse => {
                const page = root.flickable.height / root.scrollRange
                root.scrollToRatio(root.ratio + (mouse.y < thumb.y ? -page : page))
            }
        }
    }

    Rectangle {
        id: thumb
        objectName: "scrollThumb"
        width: parent.width
        radius: width / 2
        height: root.flickable ? Math.max(root.minimumThumbLength, Math.min(root.height, root.height * root.flickable.height / Math.max(1, root.flickable.contentHeight + root.flickable.topMargin + root.flickable.bottomMargin))) : root.height
        y: root.ratio * (root.height - height)
        color: grip.pressed || grip.containsMouse ? root.activeThumbColor : root.thumbColor

        MouseArea {
            id: grip
            property real grabOffset: 0
            anchors.fill: parent
            // Wider than the thumb, so a 6-pixel bar is easy to catch.
            anchors.leftMargin: -4
            anchors.rightMargin: -4
            hoverEnabled: true
            preventStealing: true
            onPressed: mouse => {
                grabOffset = mouse.y
            }
            onPositionChanged: mouse => {
                if (!pressed)
                    return
                const top = thumb.mapToItem(root, 0, mouse.y).y - grabOffset
                const free = root.height - thumb.height
                root.scrollToRatio(free > 0 ? top / free : 0)
            }
        }
    }
}
