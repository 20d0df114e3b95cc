import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// Every episode of the title as a grid of cells sized to the longest name.
Item {
    id: section

    required property var controller
    readonly property var entries: controller.playList
    readonly property real cellWidth: {
        let widest = 0
        for (const entry of entries)
            widest = Math.max(widest, metrics.advanceWidth(entry.name))
        return Math.min(150, Math.max(80, widest + 20))
    }
    readonly property int columns: Math.max(1, Math.floor((width + 10) / (cellWidth + 10)))

    objectName: "playListSection"
    visible: entries.length > 0
    height: visible ? grid.height + 40 : 0

    FontMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }

    Grid {
        id: grid
        columns: section.columns
        spacing: 10

        Repeater {
            model: section.entries
            delegate: Rectangle {
                id: cell
                required property var modelData
                required property int index
                readonly property bool current: modelData.vurlId === section.controller.currentPlayUrlId

                objectName: "episodeCell_" + index
                width: section.cellWidth
                height: 52
                radius: 4
                color: "#FF1F1F1F"
                border.width: current ? 1 : 0
                border.color: Theme.accent

                HoverText {
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    anchors.rightMargin: 5
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    maximumLineCount: 2
                    text: cell.modelData.name
                    normalColor: cell.current ? Theme.accent : "#66FFFFFF"
                    hoverColor: cell.current ? Theme.accent : "#802FE6AF"
                    normalPixelSize: 14
                    onClicked: section.controller.switchEpisodeAt(cell.index)
                }
            }
        }
    }
}
