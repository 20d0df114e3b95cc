import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The comments of the title, in the order the backend sent them.
Column {
    id: section

    required property PlayerCoreController controller

    objectName: "commentSection"
    spacing: 40

    // The heading and, 20 under it, the viewer's own comment; the comments follow 40 further.
    Column {
        width: section.width
        spacing: 20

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

        Rectangle {
            id: commentInput
            objectName: "commentInput"
            readonly property PlayerActions actions: section.controller.actions

            width: section.width
            height: Math.max(inputField.height, sendButton.height) + 28
            radius: 4
            color: "#FF16302A"

            Flickable {
                id: inputScroll
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.right: sendButton.left
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                height: inputField.height
                contentHeight: editor.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                // The field grows to three lines, then scrolls.
                readonly property real lineHeight: editor.font.pixelSize * 1.5

                Item {
                    id: inputField
                    width: inputScroll.width
                    height: Math.min(Math.max(editor.implicitHeight, inputScroll.lineHeight), inputScroll.lineHeight * 3)
                }

                TextEdit {
                    id: editor
                    objectName: "commentEditor"
                    width: inputScroll.width
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    color: "white"
                    selectionColor: Theme.accent
                    selectedTextColor: "black"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    text: commentInput.actions.commentInput
                    onTextChanged: commentInput.actions.commentInput = text
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < inputScroll.contentY)
                            inputScroll.contentY = cursorRectangle.y
                        else if (cursorRectangle.y + cursorRectangle.height > inputScroll.contentY + inputScroll.height)
                            inputScroll.contentY = cursorRectangle.y + cursorRectangle.height - inputScroll.height
                    }

                    PlainText {
                        objectName: "commentHint"
                        visible: editor.text.length === 0 && !editor.activeFocus
                        text: qsTr("请在此发表您的评论/吐槽")
                        color: "#66FFFFFF"
                        font: editor.font
                    }
                }
            }

            Rectangle {
                id: sendButton
                objectName: "commentSend"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: sendText.implicitWidth + 36
                height: 36
                radius: 18
                color: sendArea.containsMouse ? Qt.lighter(Theme.accent, 1.1) : Theme.accent
                opacity: commentInput.actions.sendBusy ? 0.6 : 1

                PlainText {
                    id: sendText
                    anchors.centerIn: parent
                    text: qsTr("发送")
                    color: "black"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                MouseArea {
                    id: sendArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: commentInput.actions.sendComment()
                }
            }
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
