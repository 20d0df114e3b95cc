import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The new-feedback tab: categories, the description, up to three pictures, a contact and "提交".
Flickable {
    id: page
    objectName: "newFeedbackPage"

    required property NewFeedbackController controller

    readonly property int side: 70
    contentWidth: width
    contentHeight: form.height + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: form
        x: page.side
        width: page.width - 2 * page.side
        spacing: 20

        // The categories: placeholder rows while they load (and after a failed load).
        Flow {
            objectName: "feedbackTags"
            width: parent.width
            spacing: 10
            Repeater {
                model: page.controller && page.controller.tagsLoading ? 6 : 0
                ShimmerPlaceholder {
                    width: 92
                    height: 34
                }
            }
            Repeater {
                model: page.controller && !page.controller.tagsLoading ? page.controller.tagNames : []
                delegate: Rectangle {
                    id: chip
                    required property int index
                    required property string modelData
                    readonly property bool selected: page.controller.selectedTag === index
                    objectName: "feedbackTag" + index
                    width: chipText.implicitWidth + 28
                    height: 34
                    radius: 17
                    color: "transparent"
                    border.width: 1
                    border.color: selected ? Theme.accent : chipHover.hovered ? Theme.textSecondary : Theme.divider
                    PlainText {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        color: chip.selected ? Theme.accent : Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    HoverHandler { id: chipHover; cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: page.controller.onSelectTag(chip.index) }
                }
            }
        }

        // The description, at most 150 characters, with its counter.
        Rectangle {
            width: parent.width
            height: 6 * 22 + 44
            radius: 8
            color: "#FF2A2A2A"
            border.color: description.activeFocus ? Theme.accent : "transparent"

            TextEdit {
                id: description
                objectName: "feedbackDescription"
                anchors.fill: parent
                anchors.margins: 12
                anchors.bottomMargin: 30
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: "white"
                selectionColor: Theme.accent
                selectedTextColor: "black"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                selectByMouse: true
                clip: true
                text: page.controller ? page.controller.description : ""
                onTextChanged: {
                    if (!page.controller || text === page.controller.description)
                        return
                    page.controller.description = text
                    // Longer than the limit: the field shows what the form kept (removed, not
                    // assigned, so the field keeps following the form).
                    if (length > page.controller.description.length)
                        remove(page.controller.description.length, length)
                }
                PlainText {
                    anchors.fill: parent
                    visible: description.text.length === 0
                    wrapMode: Text.Wrap
                    text: qsTr("请详述您在使用过程中遇到的问题，便于我们更好的为您解决问题～")
                    color: Theme.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
            PlainText {
                objectName: "feedbackCounter"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 10
                text: description.text.length + "/150"
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }

        // The pictures, each with its × , then the tile that adds one.
        Flow {
            objectName: "feedbackImages"
            width: parent.width
            spacing: 10
            Repeater {
                model: page.controller ? page.controller.imageUrls : []
                delegate: Item {
                    id: thumb
                    required property int index
                    required property url modelData
                    readonly property bool failed: page.controller.failedImages.indexOf(page.controller.images[index]) >= 0
                    objectName: "feedbackImage" + index
                    width: 96
                    height: 96
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: "#FF2A2A2A"
                        border.width: thumb.failed ? 2 : 0
                        border.color: "#FFE5484D"
                        clip: true
                        Image {
                            anchors.fill: parent
                            anchors.margins: thumb.failed ? 2 : 0
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            sourceSize: Qt.size(192, 192)
                            source: thumb.modelData
                        }
                    }
                    Rectangle {
                        objectName: "feedbackImageRemove" + thumb.index
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: -6
                        width: 20
                        height: 20
                        radius: 10
                        color: "#FFE5484D"
                        SvgIcon {
                            anchors.centerIn: parent
                            width: 12
                            height: 12
                            source: "qrc:/assets/icons/ic_close.svg"
                            color: "white"
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        TapHandler { onTapped: page.controller.removeImage(thumb.index) }
                    }
                }
            }
            Rectangle {
                objectName: "feedbackAddImage"
                visible: !!page.controller && page.controller.canAddImage
                width: 96
                height: 96
                radius: 6
                color: addHover.hovered ? "#FF333333" : "#FF2A2A2A"
                SvgIcon {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    source: "qrc:/assets/icons/ic_image_add.svg"
                    color: Theme.textSecondary
                }
                HoverHandler { id: addHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: page.controller.onImagePicker() }
            }
        }

        PlainText {
            objectName: "feedbackNotice"
            visible: !!page.controller && page.controller.notice.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: page.controller ? page.controller.notice : ""
            color: "#FFE5484D"
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }

        Column {
            width: parent.width
            spacing: 8
            Rectangle {
                width: parent.width
                height: 44
                radius: 8
                color: "#FF2A2A2A"
                border.color: contact.activeFocus ? Theme.accent : "transparent"
                TextInput {
                    id: contact
                    objectName: "feedbackContact"
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    color: "white"
                    selectionColor: Theme.accent
                    selectedTextColor: "black"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    selectByMouse: true
                    maximumLength: 64
                    text: page.controller ? page.controller.contact : ""
                    onTextEdited: page.controller.contact = text
                    PlainText {
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        visible: contact.text.length === 0
                        text: qsTr("微信、QQ、手机号（选填）")
                        color: Theme.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                }
            }
            PlainText {
                text: qsTr("填写联系方式便于我们联系您，仅工作人员可见")
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }

        Item {
            width: parent.width
            height: 10 + submit.height
            SubmitButton {
                id: submit
                objectName: "feedbackSubmit"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                text: qsTr("提交")
                enabled: !!page.controller && page.controller.canSubmit
                busy: !!page.controller && page.controller.submitting
                onClicked: page.controller.onSubmit()
            }
        }
    }
}
