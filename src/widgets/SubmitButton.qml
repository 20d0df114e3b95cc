import QtQuick
import QtQuick.Templates as T

// The accent-coloured submit button of forms. While busy it shows a spinner and does not submit
// again.
Item {
    id: root

    property string text
    property bool busy: false
    property real pixelSize: 16
    readonly property bool hovered: button.hovered

    signal clicked

    implicitWidth: Math.max(200, label.implicitWidth + 48)
    implicitHeight: 44
    opacity: enabled ? 1 : 0.5

    T.AbstractButton {
        id: button
        objectName: "submitButton"
        anchors.fill: parent
        enabled: root.enabled && !root.busy
        hoverEnabled: true

        background: Rectangle {
            radius: height / 2
            color: button.down ? Qt.darker(Theme.accent, 1.1) : button.hovered ? Qt.lighter(Theme.accent, 1.08) : Theme.accent
        }

        contentItem: Item {
            PlainText {
                id: label
                anchors.centerIn: parent
                visible: !root.busy
                text: root.text
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: root.pixelSize
                font.weight: Font.Medium
            }
            LoadingSpinner {
                anchors.centerIn: parent
                visible: root.busy
                width: 20
                height: 20
                lineWidth: 2
                color: "white"
            }
        }

        HoverHandler {
            cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        }

        onClicked: root.clicked()
    }
}
