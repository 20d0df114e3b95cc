import QtQuick
import QtQuick.Controls.Basic
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The download dialog: what the updater is doing, a progress bar, and one button that closes it
// ("取消" stops a download in progress and deletes what was fetched). A click outside does nothing.
Item {
    id: root
    objectName: "updateDownloadLayer"
    anchors.fill: parent
    visible: UpdateDownloadAlert.isOpen

    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: card
        objectName: "updateDownloadDialog"
        anchors.centerIn: parent
        width: Math.min(400, root.width - 40)
        height: Math.min(350, column.implicitHeight + 40)
        radius: 12
        color: "white"

        Column {
            id: column
            x: 20
            y: 20
            width: card.width - 40
            spacing: 20

            Flickable {
                id: statusBox
                width: parent.width
                height: Math.min(200, statusText.implicitHeight)
                contentHeight: statusText.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                PlainText {
                    id: statusText
                    objectName: "updateDownloadStatus"
                    width: statusBox.width
                    text: UpdateDownloadAlert.statusText
                    color: "#FF192D5D"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                objectName: "updateProgressTrack"
                width: parent.width
                height: 10
                radius: 5
                color: Qt.rgba(0.5, 0.5, 0.5, 20 / 255)
                Rectangle {
                    objectName: "updateProgressBar"
                    readonly property real fraction: Math.max(0, Math.min(1, UpdateDownloadAlert.progress))
                    width: parent.width * fraction
                    height: parent.height
                    radius: 5
                    color: "#FF2857F4"
                    visible: fraction > 0
                }
            }

            Item {
                width: parent.width
                height: 50
                Rectangle {
                    id: closeButton
                    objectName: "updateDownloadButton"
                    anchors.centerIn: parent
                    width: 120
                    height: 36
                    radius: 4
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#FF2857F4" }
                        GradientStop { position: 1; color: "#FF51A3F7" }
                    }
                    opacity: closeArea.pressed ? 0.8 : 1
                    PlainText {
                        objectName: "updateDownloadButtonText"
                        anchors.centerIn: parent
                        text: UpdateDownloadAlert.working ? qsTr("取消") : qsTr("关闭")
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    MouseArea {
                        id: closeArea
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: UpdateDownloadAlert.close()
                    }
                }
            }
        }
    }
}
