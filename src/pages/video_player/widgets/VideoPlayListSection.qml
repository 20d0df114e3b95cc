import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// Every episode of the title as a grid of cells sized to the longest name.
Item {
    id: section

    required property PlayerCoreController controller
    // Each cell measures its own name; the widest sets the width of all.
    readonly property real cellWidth: {
        let widest = 0
        const cells = grid.children
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].nameWidth !== undefined)
                widest = Math.max(widest, cells[i].nameWidth)
        }
        return Math.min(150, Math.max(80, widest + 20))
    }
    readonly property int columns: Math.max(1, Math.floor((width + 10) / (cellWidth + 10)))

    objectName: "playListSection"
    visible: controller.episodes.count > 0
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
            model: section.controller.episodes
            delegate: Rectangle {
                id: cell
                required property string name
                required property bool current
                required property int index
                readonly property real nameWidth: metrics.advanceWidth(name)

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
                    text: cell.name
                    normalColor: cell.current ? Theme.accent : "#66FFFFFF"
                    hoverColor: cell.current ? Theme.accent : "#802FE6AF"
                    normalPixelSize: 14
                    onClicked: section.controller.switchEpisodeAt(cell.index)
                }
            }
        }
    }
}
