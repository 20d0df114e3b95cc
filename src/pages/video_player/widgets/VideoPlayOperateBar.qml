import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The row under the player: the favourite and feedback buttons at its left end, the uploader of the
// title at its right end.
Item {
    id: bar

    required property PlayerCoreController controller
    readonly property var uploader: controller.videoInfo.uploader

    objectName: "operateBar"
    height: 44

    // An icon and, 6 further, its label, with 10 inside on either side.
    component OperateButton: Item {
        id: button
        property url icon
        property color iconColor: "#FF999999"
        property string label
        signal pressed

        implicitWidth: content.implicitWidth + 20
        implicitHeight: 44

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                source: button.icon
                color: button.iconColor
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: "#FF999999"
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.pressed()
        }
    }

    OperateButton {
        id: collectButton
        objectName: "collectButton"
        readonly property bool collected: bar.controller.actions.isCollected
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        icon: "qrc:/assets/icons/ic_collection2_outlined.svg"
        iconColor: collected ? Theme.accent : "#FF999999"
        label: qsTr("收藏")
        onPressed: bar.controller.actions.collect()
    }

    OperateButton {
        id: feedbackButton
        objectName: "feedbackButton"
        anchors.left: collectButton.right
        anchors.verticalCenter: parent.verticalCenter
        icon: "qrc:/assets/icons/ic_feedback_outlined.svg"
        label: qsTr("反馈")
        onPressed: FeedbackPage.show()
    }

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
