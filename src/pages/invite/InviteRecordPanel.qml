import QtQuick
import QtQuick.Layouts
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// "邀请记录": the invitations as a pull-to-refresh list that loads more near its end.
Rectangle {
    id: panel
    objectName: "inviteRecords"
    radius: 8
    color: Theme.surface

    // Shown for a user: the list attaches to the controller's paging (first page again).
    property bool active: false
    onActiveChanged: active ? InviteController.setupRecordScrollListener()
                            : InviteController.teardownRecordScrollListener()
    Component.onCompleted: if (active) InviteController.setupRecordScrollListener()
    Component.onDestruction: if (active) InviteController.teardownRecordScrollListener()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        PlainText {
            text: qsTr("邀请记录")
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyView {
                objectName: "recordsEmpty"
                anchors.left: parent.left
                anchors.right: parent.right
                visible: InviteController.recordsEmpty && !InviteController.refreshController.refreshing
                text: qsTr("暂无邀请记录")
            }

            IRefresh {
                anchors.fill: parent
                visible: !InviteController.recordsEmpty
                controller: InviteController.refreshController
                flickable: list

                ListView {
                    id: list
                    objectName: "recordList"
                    anchors.fill: parent
                    clip: true
                    model: InviteController.records
                    delegate: Item {
                        id: row
                        required property string typeLabel
                        required property string timeText
                        required property string totalText
                        required property string rewardText
                        width: ListView.view.width
                        height: 64
                        Column {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            PlainText {
                                text: row.typeLabel
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                            }
                            PlainText {
                                text: row.timeText
                                color: Theme.textMuted
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                        }
                        Column {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            PlainText {
                                anchors.right: parent.right
                                text: row.totalText
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                            }
                            PlainText {
                                anchors.right: parent.right
                                visible: row.rewardText.length > 0
                                text: row.rewardText
                                color: Theme.accent
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.divider
                        }
                    }
                }
            }

            ScrollLoadMoreWatcher {
                flickable: list
                position: InviteController.scrollPosition
            }
        }
    }
}
