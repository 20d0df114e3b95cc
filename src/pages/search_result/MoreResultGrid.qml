pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The cards of a "more" list: landscape for a channel's choice list, portrait for a section's module
// list, as many columns as fit.
GridView {
    id: grid
    objectName: "moreGrid"

    readonly property bool landscape: SearchResultController.isPremium
    readonly property real posterWidth: landscape ? 296 : 166
    readonly property real posterHeight: landscape ? 184 : 245
    readonly property int columns: Math.max(1, Math.floor((width - 40) / posterWidth))

    leftMargin: 20
    rightMargin: 20
    topMargin: 20
    bottomMargin: 20
    cellWidth: Math.floor((width - 40) / columns)
    cellHeight: (landscape ? 250 : 305) + 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: SearchResultController.results

    delegate: Item {
        id: card
        required property int index
        required property string cardName
        required property string cardPoster
        required property string progress
        objectName: "moreCard_" + index
        width: grid.cellWidth
        height: grid.cellHeight

        Rectangle {
            id: posterFrame
            width: Math.min(grid.posterWidth, card.width - 10)
            height: grid.posterHeight * width / grid.posterWidth
            radius: 6
            clip: true
            color: Theme.placeholder
            NetImageCached {
                anchors.fill: parent
                source: card.cardPoster
                scale: hover.hovered ? 1.04 : 1
                Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            }
        }
        PlainText {
            y: posterFrame.height + 10
            width: posterFrame.width
            elide: Text.ElideRight
            text: card.cardName
            color: hover.hovered ? Theme.accent : "white"
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
        PlainText {
            y: posterFrame.height + 34
            width: posterFrame.width
            elide: Text.ElideRight
            text: card.progress
            color: "#FF888888"
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: SearchResultController.onSelectSearchResult(card.index) }
    }
}
