pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Widgets
import Vesnor.Pages

// The card under the profile button: who is signed in, then signing out (a user) or signing in (a
// guest). Keeps itself open while the pointer is inside.
DropdownFrame {
    id: card

    readonly property var user: UserStore.userInfo

    width: 300
    height: 130
    radius: 8

    // The profile is loaded each time the card opens: a guest's is never loaded at start.
    onVisibleChanged: if (visible) UserStore.reloadUserInfo()
    Component.onCompleted: if (visible) UserStore.reloadUserInfo()

    HoverHandler {
        onHoveredChanged: ToolBarController.onProfileCardHovered(hovered)
    }

    // The summary sits on the card's picture, which ends at the divider.
    Image {
        objectName: "profileBackground"
        x: 1
        y: 1
        width: parent.width - 2
        height: divider.y - 1
        source: "qrc:/assets/profile/profile_bg.png"
        fillMode: Image.Stretch
        smooth: true
    }

    // The account's summary; a placeholder while the profile is not known yet.
    Item {
        id: summary
        objectName: "profileSummary"
        x: 16
        y: 14
        width: parent.width - 32
        height: 48

        Row {
            visible: UserStore.isUserLoading
            spacing: 12
            anchors.verticalCenter: parent.verticalCenter
            ShimmerPlaceholder { width: 40; height: 40; radius: 20 }
            Column {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                ShimmerPlaceholder { width: 120; height: 14 }
                ShimmerPlaceholder { width: 80; height: 12 }
            }
        }

        Row {
            visible: !UserStore.isUserLoading
            spacing: 12
            anchors.verticalCenter: parent.verticalCenter
            CircleNetworkImage {
                radius: 20
                source: UserStore.pictureUrl
            }
            Column {
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                PlainText {
                    objectName: "profileName"
                    width: summary.width - 52
                    elide: Text.ElideRight
                    text: UserStore.displayUsername
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                PlainText {
                    width: summary.width - 52
                    elide: Text.ElideRight
                    text: qsTr("UID账号: @id").replace("@id", (card.user && card.user.id) || "")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
    }

    Rectangle {
        id: divider
        x: 16
        y: 74
        width: parent.width - 32
        height: 1
        color: Theme.divider
    }

    Item {
        objectName: "profileLoginBind"
        x: 16
        y: divider.y + 1
        width: parent.width - 32
        height: card.height - y
        PlainText {
            objectName: "profileLoginBindText"
            anchors.verticalCenter: parent.verticalCenter
            text: UserStore.isUser ? qsTr("登出") : qsTr("登录/绑定手机号")
            color: rowHover.hovered ? Theme.accent : "white"
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        SvgIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            source: "qrc:/assets/icons/ic_chevron_right.svg"
            color: rowHover.hovered ? Theme.accent : Theme.textSecondary
        }
        HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: ToolBarController.onLoginBind() }
    }
}
