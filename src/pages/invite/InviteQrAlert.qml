import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The share dialog: the poster with the QR code of the share link and the invite code over it,
// "复制链接" and "保存图片". A tap outside closes it.
Item {
    id: root
    objectName: "inviteQrAlert"
    anchors.fill: parent
    visible: InviteQrAlert.isOpen

    readonly property string posterUrl: InviteStore ? InviteStore.sharePosterUrl : ""
    // Resolved once per opening: before the poster has loaded, then from its size.
    property size area: InviteQrAlert.posterAreaFor(width, height, 0, 0)
    property bool sized: false

    onVisibleChanged: {
        if (visible) {
            sized = false
            area = InviteQrAlert.posterAreaFor(width, height, 0, 0)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        TapHandler { onTapped: InviteQrAlert.close() }
    }

    Rectangle {
        objectName: "qrDialog"
        anchors.centerIn: parent
        width: root.area.width
        height: root.area.height + 70
        radius: 12
        color: Theme.surface
        // Taps inside the dialog stay inside.
        TapHandler {}

        Item {
            id: posterArea
            objectName: "posterArea"
            width: root.area.width
            height: root.area.height

            Image {
                id: poster
                objectName: "poster"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: root.posterUrl
                onStatusChanged: {
                    if (status === Image.Ready && !root.sized) {
                        root.sized = true
                        const ratio = Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
                        root.area = InviteQrAlert.posterAreaFor(root.width, root.height,
                                                                sourceSize.width / ratio,
                                                                sourceSize.height / ratio)
                    }
                }
            }

            Column {
                x: posterArea.width * 0.62
                y: posterArea.height * -0.02
                spacing: 6
                QrCode {
                    objectName: "posterQrCode"
                    width: 116
                    height: 116
                    text: InviteStore ? InviteStore.shareUrl : ""
                }
                PlainText {
                    objectName: "posterCode"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: text.length > 0
                    text: InviteStore ? InviteStore.inviteCode : ""
                    color: "white"
                    style: Text.Outline
                    styleColor: "#80000000"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                }
            }
        }

        SvgIcon {
            objectName: "qrClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 10
            width: 24
            height: 24
            source: "qrc:/assets/icons/ic_close.svg"
            color: "white"
            TapHandler { onTapped: InviteQrAlert.close() }
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 70
            spacing: 0
            DialogButton {
                objectName: "copyLinkButton"
                label: qsTr("复制链接")
                onTapped: InviteQrAlert.copyLink()
            }
            DialogButton {
                objectName: "savePictureButton"
                label: qsTr("保存图片")
                onTapped: posterArea.grabToImage(function(result) { InviteQrAlert.savePosterImage(result.image) })
            }
        }
    }

    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        nameFilters: ["PNG (*.png)"]
        currentFile: InviteQrAlert.saveDialog ? InviteQrAlert.saveDialog.proposedFile : ""
        onAccepted: InviteQrAlert.saveDialog.accept(selectedFile)
        onRejected: InviteQrAlert.saveDialog.cancel()
    }
    Connections {
        target: InviteQrAlert.saveDialog
        function onOpenChanged() {
            if (InviteQrAlert.saveDialog.open)
                saveDialog.open()
        }
    }

    component DialogButton: Item {
        id: button
        property string label
        signal tapped
        Layout.fillWidth: true
        Layout.fillHeight: true
        PlainText {
            anchors.centerIn: parent
            text: button.label
            color: buttonHover.hovered ? Theme.accent : Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        HoverHandler {
            id: buttonHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler { onTapped: button.tapped() }
    }
}
