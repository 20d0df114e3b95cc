import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The row under the player: the uploader of the title at its right end.
Item {
    id: bar

    required property PlayerCoreController controller
    readonly property var uploader: controller.videoInfo.uploader

    objectName: "operateBar"
    height: 44

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        CircleNetworkImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 16
            source: bar.uploader ? bar.uploader.pic : ""
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: !!bar.uploader
            PlainText {
                objectName: "uploaderName"
                text: bar.uploader && bar.uploader.username ? qsTr("Vesnor") + "-" + bar.uploader.username : ""
                color: "#FF999999"
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
            Rectangle {
                objectName: "uploaderBadge"
                visible: !!bar.uploader && bar.uploader.vip > 0
                width: badge.implicitWidth + 11
                height: badge.implicitHeight + 2
                radius: 2
                color: Theme.accent
                PlainText {
                    id: badge
                    anchors.centerIn: parent
                    text: "LV" + (bar.uploader ? bar.uploader.vip : 0)
                    color: "black"
                    font.pixelSize: 11
                }
            }
        }
        // Without an uploader: a placeholder of the same shape.
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            visible: !bar.uploader
            ShimmerPlaceholder { width: 96; height: 20 }
            ShimmerPlaceholder { width: 30; height: 12 }
        }
    }
}
