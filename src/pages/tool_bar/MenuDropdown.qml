pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Widgets
import Vesnor.Pages

// The system menu: language, feedback and about. Keeps itself open while the pointer is inside.
Rectangle {
    id: menu

    width: 160
    height: column.implicitHeight + 10
    radius: 8
    color: "#FF1F1F1F"
    border.color: "#33000000"

    HoverHandler {
        onHoveredChanged: hovered ? ToolBarController.cancelHideOverlay(OverlayType.menu)
                                  : ToolBarController.hideOverlayWithDelay(OverlayType.menu)
    }

    Column {
        id: column
        width: parent.width

        Repeater {
            model: [
                { setting: MenuSetting.language, title: qsTr("简繁转换") },
                { setting: MenuSetting.about, title: qsTr("关于我们") }
            ]
            delegate: Item {
                id: row
                required property var modelData
                width: column.width
                height: label.implicitHeight + 24
                PlainText {
                    id: label
                    anchors.centerIn: parent
                    text: row.modelData.title
                    font.pixelSize: 16
                    color: rowHover.hovered ? "#FF2FE6AF" : Qt.rgba(1, 1, 1, 0.8)
                }
                HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: ToolBarController.onMenuTap(row.modelData.setting) }
            }
        }
    }
}
