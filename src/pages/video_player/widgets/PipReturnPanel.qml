import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// Stands in for the video while it plays in the floating window.
Rectangle {
    id: panel

    objectName: "pipReturnPanel"
    radius: 8
    color: "#FF1A1A1A"

    Column {
        anchors.centerIn: parent
        spacing: 0

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            radius: 40
            color: "#1A2FE6AF"
            border.width: 2
            border.color: "#4D2FE6AF"
            SvgIcon {
                anchors.centerIn: parent
                width: 40
                height: 40
                source: "qrc:/assets/icons/ic_pip.svg"
                color: Theme.accent
            }
        }
        Item { width: 1; height: 24 }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("正在画中画播放")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Medium
        }
        Item { width: 1; height: 12 }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("点击下方按钮回到正常播放模式")
            color: "#B3FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Item { width: 1; height: 32 }
        Rectangle {
            objectName: "pipReturnButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: returnRow.implicitWidth + 48
            height: returnRow.implicitHeight + 24
            radius: 25
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FF2F7BE6" }
                GradientStop { position: 1; color: "#FF2FE6AF" }
            }
            Row {
                id: returnRow
                anchors.centerIn: parent
                spacing: 8
                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    source: "qrc:/assets/icons/ic_fullscreen_exit.svg"
                    color: "white"
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("回到正常播放")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: RootController.restoreFromPictureInPicture() }
        }
    }
}
