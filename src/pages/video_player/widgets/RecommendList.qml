import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// Titles like this one; opening one first sends the viewing event of the title being left.
Column {
    id: list

    required property PlayerCoreController controller

    objectName: "recommendList"
    visible: controller.recommends.count > 0
    spacing: 15

    Row {
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/images/icon_logo_win_40.png"
            width: 24
            height: 24
            sourceSize: Qt.size(48, 48)
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("猜你喜欢")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Medium
        }
    }

    Repeater {
        model: list.controller.recommends
        delegate: Row {
            id: item
            required property int index
            required property string vodName
            required property string vodPic
            required property string vodScroe
            required property string vodContinu
            objectName: "recommend_" + index
            spacing: 10
            width: list.width

            function open() {
                list.controller.openRecommendation(item.index)
            }

            NetImageCached {
                width: 105
                height: 150
                source: item.vodPic
                TapHandler { onTapped: item.open() }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            Column {
                y: 5
                width: item.width - 115
                spacing: 12
                HoverText {
                    width: parent.width
                    maximumLineCount: 2
                    text: item.vodName
                    normalPixelSize: 16
                    normalWeight: Font.Medium
                    onClicked: item.open()
                }
                Row {
                    spacing: 6
                    visible: item.vodContinu.length > 0 && item.vodContinu !== "0"
                    PlainText {
                        text: qsTr("更新")
                        color: "#80FFFFFF"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    PlainText {
                        text: item.vodContinu
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
                PlainText {
                    text: item.vodScroe + qsTr("分")
                    color: "#FFFF9F1A"
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
        }
    }
}
