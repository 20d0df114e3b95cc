import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The rank page's view: the ranking's title (with "更多" when it has sub-rankings), then its entries
// two to a row, loaded six at a time while scrolling; the sub-ranking panel slides in from the right.
Item {
    id: page

    objectName: "rankContent"

    LoadingSpinner {
        objectName: "rankSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        color: Theme.accent
        visible: RankController.loading
    }

    PlainText {
        objectName: "rankEmpty"
        anchors.centerIn: parent
        visible: !RankController.loading && grid.count === 0
        text: qsTr("没有内容哦")
        color: "#FF666666"
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    IRefresh {
        anchors.fill: parent
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        visible: !RankController.loading && grid.count > 0
        controller: RankController.refreshController
        flickable: grid

        GridView {
            id: grid
            objectName: "rankGrid"

            // Two columns 20 px apart; each cell three times as wide as it is tall, rows 20 px apart.
            readonly property real columnWidth: (width - 20) / 2

            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            cellWidth: width / 2
            cellHeight: columnWidth / 3 + 20
            cacheBuffer: 400
            model: RankController.items

            header: RankHeader {
                width: grid.width
            }

            delegate: Item {
                id: cell
                required property int index
                required property string title
                required property string score
                required property string subtitle
                required property string releaseDate
                required property string progress
                required property string director
                required property string actor
                required property string picture
                required property bool hasPreview
                width: grid.cellWidth
                height: grid.cellHeight

                RankEntry {
                    objectName: "rankEntry_" + cell.index
                    x: cell.index % 2 === 0 ? 0 : 10
                    width: grid.columnWidth
                    height: grid.columnWidth / 3
                    position: cell.index + 1
                    title: cell.title
                    score: cell.score
                    subtitle: cell.subtitle
                    releaseDate: cell.releaseDate
                    progress: cell.progress
                    director: cell.director
                    actor: cell.actor
                    picture: cell.picture
                    hasPreview: cell.hasPreview
                    playing: RankController.previewIndex === cell.index
                    onOpened: RankController.onSelectRankItem(cell.index)
                    onPreviewWanted: wanted => wanted ? RankController.startPreview(cell.index)
                                                      : RankController.stopPreview(cell.index)
                }
            }

            // A new ranking starts at its top.
            Connections {
                target: RankController
                function onSubRanksChanged() { grid.positionViewAtBeginning() }
            }
        }
    }

    ScrollLoadMoreWatcher {
        flickable: grid
        position: RankController.scrollPosition
    }

    CustomSideScrollbar {
        flickable: grid
        visible: grid.visible && scrollRange > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 4
    }

    SubRankPanel {
        anchors.fill: parent
    }
}
