import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The profile header's QR section for a user: the share link as a QR code and "我的二维码"; a tap
// opens the share dialog.
Column {
    objectName: "myQrSection"
    spacing: 6

    QrCode {
        objectName: "myQrCode"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 92
        height: 92
        text: InviteStore ? InviteStore.shareUrl : ""
        TapHandler { onTapped: InviteQrAlert.show() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
    PlainText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("我的二维码")
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
}
