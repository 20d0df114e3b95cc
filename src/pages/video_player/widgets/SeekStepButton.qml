pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// Back or forward 15 seconds, with the "-15" / "+15" badge that stays 2 s after the last press.
Item {
    id: button

    required property VideoControlsState controlsState
    property bool forward: false
    property real size: 50
    readonly property bool badgeShown: forward ? controlsState.forwardBadgeVisible : controlsState.backwardBadgeVisible

    implicitWidth: size
    implicitHeight: size

    SvgIcon {
        anchors.fill: parent
        source: button.forward ? "qrc:/assets/icons/ic_forward15.svg" : "qrc:/assets/icons/ic_backward15.svg"
        color: "#FFFFFFFF"
    }

    Rectangle {
        id: badge
        objectName: button.forward ? "forwardBadge" : "backwardBadge"
        anchors.verticalCenter: parent.verticalCenter
        x: button.forward ? button.width + 8 : -width - 8
        width: label.implicitWidth + 16
        height: label.implicitHeight + 6
        radius: height / 2
        color: "#4DFFFFFF"
        opacity: button.badgeShown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }

        PlainText {
            id: label
            anchors.centerIn: parent
            text: (button.forward ? "+" : "-") + "15"
            color: "#FFFFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(16, Math.min(32, button.size / 50 * 16))
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.forward ? button.controlsState.pressForward() : button.controlsState.pressBackward()
    }
}
