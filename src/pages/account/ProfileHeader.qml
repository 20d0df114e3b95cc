pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// Who is signed in, across the top of the account and invite pages: the picture and name, the UID,
// for a user the invite code and the QR code, for a guest the way to bind a phone; at the right the
// logout (user) or login (guest) button. Its height is a fifth of its width, at most 220.
Rectangle {
    id: header
    objectName: "profileHeader"

    readonly property var user: UserStore.userInfo
    readonly property bool isUser: UserStore.isUser

    signal loginRequested
    signal logoutRequested

    implicitHeight: Math.min(220, width * 0.2)
    height: implicitHeight
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#FF16332B" }
        GradientStop { position: 1; color: "#FF1A1A1A" }
    }

    // The profile is not known yet.
    Row {
        objectName: "profileHeaderLoading"
        visible: UserStore.isUserLoading
        x: 25
        anchors.verticalCenter: parent.verticalCenter
        spacing: 20
        ShimmerPlaceholder { width: 90; height: 90; radius: 45 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            ShimmerPlaceholder { width: 160; height: 20 }
            ShimmerPlaceholder { width: 110; height: 14 }
        }
    }

    Row {
        id: identity
        visible: !UserStore.isUserLoading
        x: 25
        anchors.verticalCenter: parent.verticalCenter
        spacing: 20

        CircleNetworkImage {
            objectName: "profileHeaderAvatar"
            anchors.verticalCenter: parent.verticalCenter
            radius: 45
            source: UserStore.pictureUrl
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Row {
                spacing: 14
                PlainText {
                    objectName: "profileHeaderName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: UserStore.displayUsername
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.Medium
                }
                // The invitation's ad-free offer, for a guest.
                Rectangle {
                    objectName: "profileHeaderInvite"
                    visible: !header.isUser && ToolBarController.inviteOffered
                    anchors.verticalCenter: parent.verticalCenter
                    width: inviteRow.implicitWidth + 20
                    height: 26
                    radius: 13
                    color: inviteHover.hovered ? "#33F5C04A" : "#1FF5C04A"
                    Row {
                        id: inviteRow
                        anchors.centerIn: parent
                        spacing: 4
                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            source: "qrc:/assets/icons/ic_crown.svg"
                        }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("邀请好友享免广告特权")
                            color: "#FFF5C04A"
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                    HoverHandler { id: inviteHover; cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: RootController.selectInvite() }
                }
            }

            PlainText {
                objectName: "profileHeaderUid"
                text: qsTr("UID账号: @id").replace("@id", (header.user && header.user.id) || "")
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }

            // A user's invite code and link (the invitations' own section).
            Loader {
                objectName: "profileHeaderInviteCode"
                active: header.isUser
                visible: active
                source: "../invite/InviteCodeSection.qml"
            }

            // A guest: binding a phone, and what it gives.
            Column {
                visible: !header.isUser
                spacing: 4
                PlainText {
                    objectName: "profileHeaderBind"
                    text: qsTr("登录/绑定手机号")
                    color: bindHover.hovered ? Qt.lighter(Theme.accent, 1.15) : Theme.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.underline: bindHover.hovered
                    HoverHandler { id: bindHover; cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: header.loginRequested() }
                }
                PlainText {
                    text: qsTr("绑定手机号可以使用收藏功能，并在不同装置获取观影历史与收藏记录")
                    color: Theme.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
        }

        // A user's QR code of the invite link (the invitations' own section).
        Loader {
            objectName: "profileHeaderQr"
            anchors.verticalCenter: parent.verticalCenter
            active: header.isUser
            visible: active
            source: "../invite/MyQrSection.qml"
        }
    }

    Rectangle {
        objectName: "profileHeaderAccountButton"
        anchors.right: parent.right
        anchors.rightMargin: 25
        anchors.verticalCenter: parent.verticalCenter
        width: accountRow.implicitWidth + 28
        height: 36
        radius: 18
        color: accountHover.hovered ? "#33FFFFFF" : "#1AFFFFFF"
        Row {
            id: accountRow
            anchors.centerIn: parent
            spacing: 6
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                source: "qrc:/assets/icons/ic_exit.svg"
                color: "white"
            }
            PlainText {
                objectName: "profileHeaderAccountText"
                anchors.verticalCenter: parent.verticalCenter
                text: header.isUser ? qsTr("登出") : qsTr("登录")
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
        HoverHandler { id: accountHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: header.isUser ? header.logoutRequested() : header.loginRequested() }
    }
}
