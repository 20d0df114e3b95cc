import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The profile header's invite rows for a user: "我的邀请码  CODE" and "我的邀请链接", each with a
// copy icon; shimmering bars until the invite info is there.
Column {
    id: root
    objectName: "inviteCodeSection"
    spacing: 8

    readonly property bool loaded: InviteStore ? InviteStore.hasInviteInfo : false
    readonly property string code: InviteStore ? InviteStore.inviteCode : ""
    readonly property string shareUrl: InviteStore ? InviteStore.shareUrl : ""

    ShimmerPlaceholder {
        visible: !root.loaded
        width: 180
        height: 14
        radius: 4
    }
    ShimmerPlaceholder {
        visible: !root.loaded
        width: 120
        height: 14
        radius: 4
    }

    Row {
        objectName: "inviteCodeRow"
        visible: root.loaded && root.code.length > 0
        spacing: 8
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("我的邀请码") + "  " + root.code
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        CopyIcon { onTapped: InviteQrAlert.copyInviteCode() }
    }

    Row {
        objectName: "inviteLinkRow"
        visible: root.loaded && root.shareUrl.length > 0
        spacing: 8
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("我的邀请链接")
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        CopyIcon { onTapped: InviteQrAlert.copyLink() }
    }

    component CopyIcon: SvgIcon {
        signal tapped
        width: 18
        height: 18
        source: "qrc:/assets/icons/ic_copy.svg"
        color: copyHover.hovered ? Theme.accent : Theme.textSecondary
        HoverHandler {
            id: copyHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler { onTapped: parent.tapped() }
    }
}
