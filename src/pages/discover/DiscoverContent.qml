import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The discover page's view: the themed modules, then the ranking modules, each a grid of cards in
// one scrolling column. Hovering a card lifts an enlarged copy of it above the page (drawn by the
// hover layer, which the pointer passes through); a click opens the card's ranking.
Item {
    id: page

    objectName: "discoverContent"

    // The cards on screen by key, so the hover layer finds the one it copies.
    property var cards: ({})
    // Bumped on every scroll and layout change: the copies follow their cards.
    property int layoutTick: 0

    function registerCard(key, item) {
        page.cards[key] = item
        page.layoutTick++
    }
    // The card now showing this key (a card updated in place may show another one since).
    function cardFor(key) {
        const card = page.cards[key]
        return card && card.key === key ? card : null
    }
    function unregisterCard(key, item) {
        if (page.cards[key] === item) {
            delete page.cards[key]
            page.layoutTick++
        }
    }

    DiscoverHoverState {
        id: hoverRules
    }

    LoadingSpinner {
        objectName: "discoverSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        color: Theme.accent
        visible: DiscoverController.loading
    }

    PlainText {
        objectName: "discoverEmpty"
        anchors.centerIn: parent
        visible: !DiscoverController.loading && DiscoverController.isEmpty
        text: qsTr("没有内容哦")
        color: "#FF666666"
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    ListView {
        id: scroller
        objectName: "discoverScroller"
        anchors.fill: parent
        visible: !DiscoverController.loading && !DiscoverController.isEmpty
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 800
        model: DiscoverController.modules

        header: Item { width: 1; height: 40 }

        delegate: DiscoverModule {
            required property int index
            x: 20
            width: scroller.width - 40
            moduleIndex: index
            hoverState: hoverRules
            registry: page
        }

        onContentYChanged: page.layoutTick++
        onContentHeightChanged: page.layoutTick++
        onWidthChanged: page.layoutTick++
    }

    CustomSideScrollbar {
        flickable: scroller
        visible: scroller.visible && scrollRange > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 4
    }

    // The enlarged copies: the exiting one first, the hovered one above it. The pointer passes
    // through to the cards underneath.
    Item {
        id: hoverLayer
        objectName: "discoverHoverLayer"
        anchors.fill: parent
        clip: true
        enabled: false
        visible: scroller.visible

        Repeater {
            model: hoverRules.exitingKey !== "" ? ["exiting_" + hoverRules.exitingKey] : []
            delegate: DiscoverHoverCopy {
                required property string modelData
                objectName: modelData
                card: (page.layoutTick, page.cardFor(hoverRules.exitingKey))
                reversing: true
                stage: hoverLayer
                hover: hoverRules
                layoutTick: page.layoutTick
            }
        }
        Repeater {
            model: hoverRules.hoveredKey !== "" ? ["entering_" + hoverRules.hoveredKey] : []
            delegate: DiscoverHoverCopy {
                required property string modelData
                objectName: modelData
                card: (page.layoutTick, page.cardFor(hoverRules.hoveredKey))
                reversing: hoverRules.isReversing
                stage: hoverLayer
                hover: hoverRules
                layoutTick: page.layoutTick
            }
        }
    }
}
