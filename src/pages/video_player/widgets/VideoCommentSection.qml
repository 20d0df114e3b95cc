import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The comments of the title, in the order the backend sent them.
Column {
    id: section

    required property PlayerCoreController controller

    objectName: "commentSection"
    spacing: 40

    Row {
        spacing: 5
        height: 48
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/images/icon_video_comment.png"
            width: 48
            height: 48
            sourceSize: Qt.size(96, 96)
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("评论区")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 22
        }
        PlainText {
            objectName: "commentTotal"
            anchors.verticalCenter: parent.verticalCenter
            visible: section.controller.commentTotal !== 0
            text: "(" + section.controller.commentTotal + ")"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 22
        }
    }

    Repeater {
        model: section.controller.comments
        delegate: Row {
            id: item
            required property int index
            required property string content
            required property string like
            required property string addDate
            required property string userName
            required property string userPic
            objectName: "comment_" + index
            spacing: 12
            width: section.width

            CircleNetworkImage {
                width: 48
                height: 48
                radius: 24
                source: item.userPic
            }
            Column {
                y: 12
                width: item.width - 60
                spacing: 8
                PlainText {
                    objectName: "commentUserName"
                    text: item.userName
                    color: "#99FFFFFF"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                PlainText {
                    objectName: "commentContent"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.content
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
                Row {
                    spacing: 140
                    PlainText {
                        text: item.addDate
                        color: "#66FFFFFF"
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    Row {
                        width: 100
                        spacing: 6
                        SvgIcon {
                            width: 18
                            height: 18
                            source: "qrc:/assets/icons/ic_thumb_up_outlined.svg"
                            color: "#66FFFFFF"
                        }
                        PlainText {
                            text: item.like
                            color: "#66FFFFFF"
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
