pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Widgets
import Vesnor.Pages

// The system menu: language, feedback and about. Keeps itself open while the pointer is inside.
DropdownFrame {
    id: menu

    width: 160
    height: column.implicitHeight + 10

    HoverHandler {
        onHoveredChanged: ToolBarController.onMenuDropdownHovered(hovered)
    }

    Column {
        id: column
        width: parent.width

        Repeater {
            // The settings in MenuSetting's order (language 0, feedback 1, about 2): the enumeration
            // does not resolve from this module's QML on Qt 6.4.
            model: [
                { setting: 0, title: qsTr("简繁转换"), name: "menuLanguage" },
                { setting: 1, title: qsTr("意见反馈"), name: "menuFeedback" },
                { setting: 2, title: qsTr("关于我们"), name: "menuAbout" }
            ]
            delegate: Item {
                id: row
                required property var modelData
                objectName: modelData.name
                width: column.width
                height: label.implicitHeight + 24
                PlainText {
                    id: label
                    anchors.centerIn: parent
                    text: row.modelData.title
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    color: rowHover.hovered ? Theme.accent : Qt.rgba(1, 1, 1, 0.8)
                }
                HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: ToolBarController.onMenuTap(row.modelData.setting) }
            }
        }
    }
}
