import QtQuick
import QtQuick.Layouts
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The invite page: the profile header, then for a user the counters and invitation records beside
// the code input and the rules; for a guest the invitation picture beside the code input and rules.
Rectangle {
    id: page
    objectName: "inviteContent"
    color: Theme.page

    readonly property bool isUser: UserStore ? UserStore.isUser : false

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The profile header is shared with the account page.
        Loader {
            id: header
            objectName: "inviteHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: item ? item.implicitHeight : 0
            source: "../account/ProfileHeader.qml"
            onLoaded: {
                if (item.hasOwnProperty("loginAction"))
                    item.loginAction = function() { InviteController.onLogin() }
                if (item.hasOwnProperty("logoutAction"))
                    item.logoutAction = function() { InviteController.onLogout() }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 25
            spacing: 20

            // Left: counters and records for a user, the invitation picture for a guest.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1

                ColumnLayout {
                    anchors.fill: parent
                    visible: page.isUser
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        CounterBox {
                            objectName: "invitedTotal"
                            label: qsTr("已邀请人数：@num").replace("@num", InviteController.invitedTotal)
                        }
                        CounterBox {
                            objectName: "remainToNextReward"
                            label: qsTr("免广告人数：")
                            value: String(InviteController.remainToNextReward)
                        }
                    }

                    InviteRecordPanel {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        active: page.isUser && page.visible
                    }
                }

                NetImageCached {
                    objectName: "guestPicture"
                    anchors.fill: parent
                    visible: !page.isUser
                    source: InviteController.bgImage
                    fillMode: Image.PreserveAspectFit
                    TapHandler { onTapped: InviteController.onGuestPictureTapped() }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }

            // Right: the code input, then the rules.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                spacing: 16

                InviteCodeInput {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 60
                }

                InviteRulesPanel {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }
    }

    component CounterBox: Rectangle {
        property string label
        property string value
        Layout.fillWidth: true
        Layout.preferredHeight: 60
        radius: 8
        color: Theme.surface
        Row {
            anchors.centerIn: parent
            PlainText {
                text: parent.parent.label
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
            PlainText {
                text: parent.parent.value
                color: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
            }
        }
    }
}
