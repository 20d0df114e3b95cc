pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The speaker (20, white 70 %) silences and restores; while the pointer is over it a slider opens
// beside it (track white 24 %, level white, thumb 12 white).
Item {
    id: button

    required property VideoControlsState controlsState
    readonly property real volume: controlsState.volume
    readonly property bool expanded: hover.hovered || slider.pressed

    implicitWidth: 40 + sliderBox.width
    implicitHeight: 56

    HoverHandler {
        id: hover
    }

    Item {
        id: iconBox
        width: 40
        height: parent.height

        SvgIcon {
            objectName: "volumeIcon"
            anchors.centerIn: parent
            width: 20
            height: 20
            source: button.volume > 0 ? "qrc:/assets/icons/ic_volume.svg" : "qrc:/assets/icons/ic_volume_off.svg"
            color: "#B3FFFFFF"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.controlsState.toggleMute()
        }
    }

    Item {
        id: sliderBox
        anchors.left: iconBox.right
        height: parent.height
        width: button.expanded ? 80 : 0
        clip: true

        Behavior on width {
            NumberAnimation {
                duration: 150
                easing.type: Easing.InOutQuad
            }
        }

        MouseArea {
            id: slider
            objectName: "volumeSlider"
            // The thumb stays whole at both ends.
            x: 6
            width: 68
            height: parent.height
            preventStealing: true
            cursorShape: Qt.PointingHandCursor

            function apply(mouseX) {
                button.controlsState.volume = Math.max(0, Math.min(1, mouseX / width)) * 100
            }
            onPressed: mouse => apply(mouse.x)
            onPositionChanged: mouse => {
                if (pressed)
                    apply(mouse.x)
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 3
                radius: 1.5
                color: "#3DFFFFFF"

                Rectangle {
                    width: parent.width * button.volume / 100
                    height: parent.height
                    radius: 1.5
                    color: "#FFFFFFFF"
                }
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                x: parent.width * button.volume / 100 - width / 2
                width: 12
                height: 12
                radius: 6
                color: "#FFFFFFFF"
            }
        }
    }
}
