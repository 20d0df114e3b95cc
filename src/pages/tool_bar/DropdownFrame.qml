import QtQuick
import Vesnor.Widgets

// The card every tool bar drop-down is drawn on: the strip's dark colour, rounded, with a soft shadow.
Item {
    id: frame

    property real radius: 8
    default property alias content: body.data

    // The shadow: a few widening, fading outlines below the card.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: -(index + 1) * 2
            y: -(index + 1) * 2 + 3
            width: frame.width + (index + 1) * 4
            height: frame.height + (index + 1) * 4
            radius: frame.radius + (index + 1) * 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(0, 0, 0, 0.22 - index * 0.05)
        }
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: frame.radius
        color: "#FF1F1F1F"
        border.color: "#FF2A2A2A"
    }
}
