import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The settings page, shown by the account page's "设置" tab: the two playback switches, side by side
// when there is room for both (more than 600 wide) and stacked otherwise, and the download folder.
// The switches show the stored preferences, so a change made anywhere shows here at once.
Item {
    id: page
    objectName: "settingPage"
    anchors.fill: parent

    Rectangle {
        id: panel
        objectName: "settingPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 60
        anchors.rightMargin: 60
        anchors.topMargin: 20
        height: content.implicitHeight + 80
        radius: 8
        color: "#FF222222"

        Column {
            id: content
            x: 90
            y: 40
            width: panel.width - 180
            spacing: 24

            PlainText {
                objectName: "settingTitle"
                text: qsTr("设置")
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 20
            }

            Flow {
                id: grid
                objectName: "settingGrid"
                readonly property bool twoColumns: width > 600
                readonly property real cellWidth: twoColumns ? (width - 16) / 2 : width
                width: parent.width
                spacing: 16
                // Flow has one spacing for both ways: rows stand 10 apart through their own height.

                SettingSwitchRow {
                    objectName: "autoSkipRow"
                    width: grid.cellWidth
                    label: qsTr("自动跳过片头片尾")
                    checked: SettingController.autoSkip
                    switchName: "autoSkipSwitch"
                    onToggled: value => SettingController.toggleAutoSkip(value)
                }
                SettingSwitchRow {
                    objectName: "autoPlayNextRow"
                    width: grid.cellWidth
                    label: qsTr("自动播放下一集")
                    checked: SettingController.autoPlayNext
                    switchName: "autoPlayNextSwitch"
                    onToggled: value => SettingController.toggleAutoPlayNext(value)
                }
            }

            Row {
                objectName: "downloadPathRow"
                width: parent.width
                spacing: 16
                PlainText {
                    id: downloadLabel
                    text: qsTr("下载目录")
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
                PlainText {
                    objectName: "downloadPathText"
                    width: parent.width - downloadLabel.width - 16
                    text: SettingController.downloadPath
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    elide: Text.ElideMiddle
                    anchors.verticalCenter: downloadLabel.verticalCenter
                }
            }
        }
    }

    // One setting: its label at the left, the switch at the right with 160 pixels of room after it.
    component SettingSwitchRow: Item {
        id: row
        property string label
        property bool checked
        property string switchName
        signal toggled(bool value)
        height: 40 + 10

        PlainText {
            id: rowLabel
            objectName: row.switchName + "Label"
            anchors.left: parent.left
            y: (40 - height) / 2
            text: row.label
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        CustomSwitchButton {
            objectName: row.switchName
            // 160 pixels of room at the right, but never over its label in a narrow column.
            x: Math.max(rowLabel.width + 16, row.width - 160 - width)
            y: (40 - height) / 2
            checked: row.checked
            // The switch follows the preference; a click asks for the change instead of flipping
            // the button by itself.
            checkable: false
            onClicked: row.toggled(!row.checked)
        }
    }
}
