import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The account page's message tab: the viewer's system messages, newest first, pulled down to
// refresh and loading the next page at the end of the list.
Item {
    id: page
    objectName: "messagePage"

    EmptyView {
        objectName: "messageEmpty"
        anchors.left: parent.left
        anchors.right: parent.right
        visible: MessageController.isEmpty && !MessageController.refreshController.refreshing
        text: qsTr("暂无消息")
    }

    IRefresh {
        anchors.fill: parent
        visible: !MessageController.isEmpty
        controller: MessageController.refreshController
        flickable: list

        ListView {
            id: list
            objectName: "messageList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            model: MessageController.rows
            delegate: Item {
                id: row
                required property string title
                required property string timeText
                required property string content
                required property string endName
                required property string endUrl
                required property bool linkOpenable
                objectName: "messageRow"
                width: ListView.view.width
                height: column.y + column.implicitHeight + 24

                Column {
                    id: column
                    x: 100
                    y: 40
                    width: parent.width - 200
                    spacing: 12

                    Item {
                        width: parent.width
                        height: Math.max(titleText.implicitHeight, time.implicitHeight)
                        PlainText {
                            id: titleText
                            objectName: "messageTitle"
                            width: parent.width - time.implicitWidth - 20
                            elide: Text.ElideRight
                            text: row.title
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            font.weight: Font.Medium
                        }
                        PlainText {
                            id: time
                            objectName: "messageTime"
                            anchors.right: parent.right
                            anchors.verticalCenter: titleText.verticalCenter
                            text: row.timeText
                            color: Theme.textMuted
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                    }
                    PlainText {
                        objectName: "messageContent"
                        visible: row.content.length > 0
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: row.content
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        lineHeight: 1.3
                    }
                    Item {
                        visible: row.endName.length > 0
                        width: parent.width
                        height: 18 + endNameText.implicitHeight
                        PlainText {
                            id: endNameText
                            y: 18
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: row.endName
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            font.weight: Font.Medium
                        }
                    }
                    // A web address is a link; anything else is shown as text and opens nothing.
                    HoverText {
                        objectName: "messageLink"
                        visible: row.endUrl.length > 0
                        width: parent.width
                        maximumLineCount: 2
                        text: row.endUrl
                        normalColor: row.linkOpenable ? Theme.accent : Theme.textMuted
                        hoverColor: row.linkOpenable ? "white" : Theme.textMuted
                        font.underline: row.linkOpenable
                        onClicked: MessageController.onOpenUrl(row.endUrl)
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    x: 100
                    width: parent.width - 200
                    height: 1
                    color: Theme.divider
                }
            }
        }
    }
}
