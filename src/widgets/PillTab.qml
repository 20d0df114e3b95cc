pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// A row of pill-shaped tabs, one of them selected. Clicking a tab selects it and emits activated.
Row {
    id: root

    // The tab titles.
    property var model: []
    property int currentIndex: 0
    property real pillHeight: 32
    property real pixelSize: 14

    signal activated(int index)

    spacing: 10

    Repeater {
        model: root.model

        T.AbstractButton {
            id: pill

            required property int index
            required property var modelData
            readonly property bool selected: index === root.currentIndex

            objectName: "pill" + index
            implicitWidth: title.implicitWidth + 32
            implicitHeight: root.pillHeight
            hoverEnabled: true
            text: String(modelData)

            background: Rectangle {
                radius: height / 2
                color: pill.selected ? Theme.accent : pill.hovered ? "#33FFFFFF" : "#1AFFFFFF"

                Behavior on color {
                    ColorAnimation {
                        duration: 150
                    }
                }
            }

            contentItem: PlainText {
                id: title
                text: pill.text
                color: pill.selected ? Theme.page : pill.hovered ? Theme.accent : Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: root.pixelSize
                font.weight: pill.selected ? Font.Medium : Font.Normal
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            onClicked: {
                root.currentIndex = pill.index
                root.activated(pill.index)
            }
        }
    }
}
