import QtQuick
import Vesnor.Widgets

// The list the resolution and speed buttons open above themselves: 120 wide on a dark, 80 %
// opaque panel, one hover text per choice, the current one in the accent colour.
Rectangle {
    id: menu

    // The rows: a list model with the roles `label` (the row's text) and `current`.
    property QtObject choices: null
    readonly property bool hovered: hover.hovered

    signal chosen(int index)
    signal pointerEntered
    signal pointerExited

    width: 120
    height: rows.implicitHeight + 16
    radius: 6
    color: "#CC1F1F1F"

    HoverHandler {
        id: hover
        onHoveredChanged: hovered ? menu.pointerEntered() : menu.pointerExited()
    }
    // The rows take the taps; the panel swallows the rest so they never reach the video.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Column {
        id: rows
        anchors.centerIn: parent
        width: parent.width

        Repeater {
            model: menu.choices

            Item {
                id: row
                required property int index
                required property string label
                required property bool current
                width: rows.width
                height: 36

                HoverText {
                    objectName: "menuRow" + row.index
                    anchors.centerIn: parent
                    text: row.label
                    normalPixelSize: 14
                    normalColor: row.current ? Theme.accent : "#FFFFFFFF"
                    hoverColor: Theme.accent
                    onClicked: menu.chosen(row.index)
                }
            }
        }
    }
}
