import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The my-feedback tab: one card per earlier feedback with its state and the staff's reply; pulled
// down it loads again.
Item {
    id: page
    objectName: "myFeedbackPage"

    required property MyFeedbackController controller

    EmptyView {
        objectName: "myFeedbackEmpty"
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !!page.controller && page.controller.isEmpty && !page.controller.refreshController.refreshing
        text: qsTr("暂无反馈")
    }

    IRefresh {
        anchors.fill: parent
        anchors.leftMargin: 50
        anchors.rightMargin: 50
        visible: !!page.controller && !page.controller.isEmpty
        controller: page.controller ? page.controller.refreshController : null
        flickable: list

        ListView {
            id: list
            objectName: "myFeedbackList"
            anchors.fill: parent
            clip: true
            spacing: 10
            model: page.controller ? page.controller.rows : null
            delegate: Rectangle {
                id: card
                required property string tagName
                required property string statusText
                required property bool replied
                required property string addTime
                required property string content
                required property string reply
                objectName: "myFeedbackCard"
                width: ListView.view.width
                height: rows.implicitHeight + 32
                radius: 8
                color: "#FF262626"

                Column {
                    id: rows
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10

                    Item {
                        width: parent.width
                        height: typeLine.implicitHeight
                        PlainText {
                            id: typeLine
                            width: parent.width - status.width - 10
                            elide: Text.ElideRight
                            text: qsTr("反馈类型: ") + card.tagName
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                        Rectangle {
                            id: status
                            objectName: "myFeedbackStatus"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: statusLabel.implicitWidth + 16
                            height: statusLabel.implicitHeight + 6
                            radius: height / 2
                            color: "transparent"
                            border.color: card.replied ? Theme.accent : Theme.textMuted
                            PlainText {
                                id: statusLabel
                                objectName: "myFeedbackStatusText"
                                anchors.centerIn: parent
                                text: card.statusText
                                color: card.replied ? Theme.accent : Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                            }
                        }
                    }
                    PlainText {
                        width: parent.width
                        text: qsTr("反馈时间: ") + card.addTime
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    PlainText {
                        objectName: "myFeedbackContent"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTr("反馈内容: ") + card.content
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    PlainText {
                        objectName: "myFeedbackReply"
                        visible: card.replied
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: card.reply
                        color: Theme.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                }
            }
        }
    }
}
