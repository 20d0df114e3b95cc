import QtQuick
import Vesnor.Pages

// The enlarged copy of a discover card, over the card's place in the page, kept inside the page so
// that the 1.4 times scaled copy never leaves it. It grows from 1.0 to 1.4 in 150 ms; reversing, it
// shrinks back and fades out as it reaches its card. A new copy starts its animation anew.
Item {
    id: copy

    required property Item card
    required property Item stage
    required property DiscoverHoverState hover
    property bool reversing: false
    property int layoutTick: 0

    readonly property point place: {
        copy.layoutTick // follows scrolling and layout
        if (!copy.card || !copy.card.visible || copy.card.width <= 0)
            return Qt.point(-1, -1)
        const at = copy.card.mapToItem(copy.stage, 0, 0)
        return copy.hover.copyPosition(Qt.rect(at.x, at.y, copy.card.width, copy.card.height),
                                    Qt.size(copy.stage.width, copy.stage.height))
    }

    x: place.x
    y: place.y
    width: copy.card ? copy.card.width : 0
    height: copy.card ? copy.card.height : 0
    // A card that is not laid out has no copy.
    visible: copy.card !== null && place.x >= 0
    scale: 1
    opacity: copy.reversing ? Math.max(0, Math.min(1, (copy.scale - 1) / 0.4)) : 1
    transformOrigin: Item.Center

    NumberAnimation {
        id: grow
        target: copy
        property: "scale"
        duration: 150
        easing.type: Easing.OutCubic
    }
    function run() {
        grow.stop()
        grow.from = copy.reversing ? 1.4 : 1.0
        grow.to = copy.reversing ? 1.0 : 1.4
        grow.start()
    }
    onReversingChanged: run()
    Component.onCompleted: run()

    Loader {
        anchors.fill: parent
        active: copy.card !== null
        sourceComponent: DiscoverCard {
            cateId: copy.card.cateId
            name: copy.card.name
            background: copy.card.background
            posters: copy.card.posters
            titles: copy.card.titles
            key: copy.card.key
            themed: copy.card.themed
            enlarged: true
        }
    }
}
