import QtQuick
import QtQuick.Controls.Basic
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The update dialog over everything: a newer version's name and notes, "立即更新" and, for an
// optional update, "取消". A click outside closes an optional update; a mandatory one stays.
Item {
    id: root
    objectName: "updateInfoLayer"
    anchors.fill: parent
    visible: UpdateInfoAlert.isOpen

    Rectangle {
        objectName: "updateInfoScrim"
        anchors.fill: parent
        color: "#99000000"
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: UpdateInfoAlert.dismiss()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Item {
        id: card
        objectName: "updateInfoDialog"
        anchors.centerIn: parent
        width: 500
        height: 340

        Image {
            anchors.fill: parent
            source: "qrc:/assets/update_alert/update_bg.png"
            fillMode: Image.PreserveAspectFit
        }
        // Clicks on the card stay on it.
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            x: 40
            y: 24
            width: 220
            spacing: 0

            Row {
                spacing: 8
                PlainText {
                    objectName: "updateInfoHeader"
                    text: qsTr("侦测到新版本")
                    color: "#FF192D5D"
                    font.family: "PingFangSC"
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                }
                Item {
                    width: badgeText.implicitWidth + 16
                    height: 22
                    anchors.verticalCenter: parent.verticalCenter
                    // Rounded 8 everywhere but the lower left corner.
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: "#FFE8F6FF"
                        border.color: "#1A2956E8"
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        width: 8
                        height: 8
                        color: "#FFE8F6FF"
                    }
                    PlainText {
                        id: badgeText
                        objectName: "updateInfoVersion"
                        anchors.centerIn: parent
                        text: UpdateInfoAlert.versionName
                        color: "#FF2956E8"
                        font.family: "YouSheBiaoTiHei"
                        font.pixelSize: 14
                    }
                }
            }

            Image {
                width: 152
                height: 48
                source: "qrc:/assets/update_alert/update_subtitle.png"
            }

            Item { width: 1; height: 9 }

            Flickable {
                id: notes
                objectName: "updateInfoNotes"
                width: parent.width
                height: Math.min(145, notesText.height)
                contentHeight: notesText.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: notes.contentHeight > notes.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
                PlainText {
                    id: notesText
                    width: notes.width
                    text: UpdateInfoAlert.contents
                    color: "#FF192D5D"
                    font.family: "PingFangSC"
                    font.pixelSize: 16
                    lineHeight: 1.625
                    wrapMode: Text.Wrap
                }
            }
        }

        Row {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 40 + 18
            anchors.rightMargin: 40 + 18
            anchors.bottomMargin: 20
            height: 40
            spacing: 16
            GradientButton {
                objectName: "updateNowButton"
                label: qsTr("立即更新")
                onClicked: UpdateInfoAlert.accept()
            }
            GradientButton {
                objectName: "updateCancelButton"
                visible: !UpdateInfoAlert.force
                label: qsTr("取消")
                onClicked: UpdateInfoAlert.cancel()
            }
        }
    }

    component GradientButton: Rectangle {
        id: button
        property string label
        signal clicked
        width: 157
        height: 40
        radius: 4
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#FF51A3F7" }
            GradientStop { position: 1; color: "#FF2857F4" }
        }
        opacity: buttonArea.pressed ? 0.8 : 1
        PlainText {
            anchors.centerIn: parent
            text: button.label
            color: "#FFE8F6FF"
            font.family: "PingFangSC"
            font.pixelSize: 16
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }
}
