pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The keyword with its close icon, the number of results, and one row of choices per filter.
Column {
    id: panel

    topPadding: 16
    bottomPadding: 12
    spacing: 10

    Row {
        x: 40
        height: 32
        spacing: 16

        Rectangle {
            objectName: "keywordChip"
            visible: SearchResultController.keyword.length > 0
            anchors.verticalCenter: parent.verticalCenter
            height: 30
            width: chipText.implicitWidth + 48
            radius: 15
            color: "#FF2A2A2A"
            border.color: Theme.accent
            PlainText {
                id: chipText
                x: 14
                width: Math.min(implicitWidth, 320)
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: SearchResultController.keyword
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            SvgIcon {
                objectName: "keywordChipClose"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                source: "qrc:/assets/icons/ic_close.svg"
                color: closeHover.hovered ? Theme.accent : Theme.textSecondary
                HoverHandler { id: closeHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: SearchResultController.onCloseSearch() }
            }
        }

        PlainText {
            objectName: "searchTotal"
            visible: SearchResultController.hasTotal
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("共@num个搜索结果").replace("@num", SearchResultController.total)
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }

    Repeater {
        model: SearchResultController.filters
        delegate: Flickable {
            id: filterRow
            required property string key
            required property var names
            required property int selected
            objectName: "filterRow_" + key
            x: 40
            width: panel.width - 80
            height: 32
            contentWidth: choices.width
            flickableDirection: Flickable.HorizontalFlick
            interactive: contentWidth > width
            clip: true

            Row {
                id: choices
                spacing: 8
                Repeater {
                    model: filterRow.names
                    delegate: Rectangle {
                        id: choice
                        required property string modelData
                        required property int index
                        readonly property bool chosen: index === filterRow.selected
                        objectName: "choice_" + filterRow.key + "_" + index
                        width: label.implicitWidth + 28
                        height: 32
                        radius: 16
                        color: "transparent"
                        ChosenGround {
                            anchors.fill: parent
                            radius: parent.radius
                            visible: choice.chosen
                        }
                        PlainText {
                            id: label
                            anchors.centerIn: parent
                            text: choice.modelData
                            color: choice.chosen ? "white" : (choiceHover.hovered ? Theme.accent : "#FF999999")
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                        HoverHandler { id: choiceHover; cursorShape: Qt.PointingHandCursor }
                        TapHandler { onTapped: SearchResultController.select(filterRow.key, choice.index) }
                    }
                }
            }
        }
    }
}
