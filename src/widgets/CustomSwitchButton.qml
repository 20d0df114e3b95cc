import QtQuick
import QtQuick.Templates as T

// An on/off switch that says what it is: "开启" on the accent track when on, "关闭" on a grey
// track when off.
T.AbstractButton {
    id: control

    implicitWidth: 68
    implicitHeight: 30
    checkable: true
    hoverEnabled: true
    text: checked ? qsTr("开启") : qsTr("关闭")

    background: Rectangle {
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.textMuted

        Behavior on color {
            ColorAnimation {
                duration: 150
            }
        }
    }

    contentItem: Item {
        PlainText {
            objectName: "switchLabel"
            // The label sits on the side the knob left free.
            x: control.checked ? 10 : parent.width - width - 10
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }

        Rectangle {
            id: knob
            objectName: "switchKnob"
            width: parent.height - 6
            height: width
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 3 : 3
            color: "white"

            Behavior on x {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
