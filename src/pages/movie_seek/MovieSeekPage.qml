import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The account page's movie-request tab: the title asked for, optionally its type, and "提交".
Item {
    id: page
    objectName: "movieSeekPage"

    readonly property int fieldWidth: 600

    Component.onCompleted: MovieSeekController.open()

    Column {
        x: 25
        y: 40
        width: page.fieldWidth
        spacing: 16

        PlainText {
            text: qsTr("请填写影片名称")
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }

        Rectangle {
            width: parent.width
            height: 44
            radius: 8
            color: "#FF2A2A2A"
            border.color: titleInput.activeFocus ? Theme.accent : "transparent"
            TextInput {
                id: titleInput
                objectName: "movieSeekTitle"
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                color: "white"
                selectionColor: Theme.accent
                selectedTextColor: "black"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                selectByMouse: true
                maximumLength: 100
                text: MovieSeekController.title
                onTextEdited: MovieSeekController.title = text
                PlainText {
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: titleInput.text.length === 0
                    text: qsTr("请输入片名")
                    color: Theme.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
            }
        }

        // The type, only when the types loaded; a tap opens or closes their list.
        Rectangle {
            objectName: "movieSeekTypeSelector"
            visible: MovieSeekController.typeNames.length > 0
            width: parent.width
            height: 44
            radius: 8
            color: selectorHover.hovered ? "#FF333333" : "#FF2A2A2A"
            PlainText {
                objectName: "movieSeekTypeText"
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: MovieSeekController.selectedType >= 0 ? MovieSeekController.selectedTypeName : qsTr("请选择类型")
                color: MovieSeekController.selectedType >= 0 ? Theme.textPrimary : Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            SvgIcon {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                rotation: MovieSeekController.pickerOpen ? -90 : 90
                source: "qrc:/assets/icons/ic_chevron_right.svg"
                color: Theme.textSecondary
            }
            HoverHandler { id: selectorHover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: MovieSeekController.onSwitchType() }
        }

        Rectangle {
            objectName: "movieSeekTypeList"
            visible: MovieSeekController.pickerOpen && MovieSeekController.typeNames.length > 0
            width: parent.width
            height: typeColumn.implicitHeight + 16
            radius: 8
            color: "#FF262626"
            Column {
                id: typeColumn
                x: 14
                y: 8
                width: parent.width - 28
                spacing: 2
                Repeater {
                    model: MovieSeekController.typeNames
                    delegate: HoverText {
                        required property int index
                        required property string modelData
                        objectName: "movieSeekType" + index
                        width: typeColumn.width
                        height: 34
                        text: modelData
                        normalColor: Theme.textSecondary
                        normalPixelSize: 15
                        verticalAlignment: Text.AlignVCenter
                        onClicked: MovieSeekController.onSelectType(index)
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 34 + 36
            SubmitButton {
                objectName: "movieSeekSubmit"
                anchors.bottom: parent.bottom
                width: 120
                height: 36
                implicitWidth: 120
                pixelSize: 15
                text: qsTr("提交")
                busy: MovieSeekController.submitting
                onClicked: MovieSeekController.onSubmit()
            }
        }
    }
}
