import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// One module of the discover page: its title between two ears of wheat, 30 px, a grid of cards
// (cells of 5 : 6 at most a fifth of the width, but at least 220 px wide, 20 px apart), 40 px.
Item {
    id: module

    property int moduleIndex: 0
    required property string title
    required property bool themed
    required property DiscoverCardModel cards
    required property DiscoverHoverState hoverState
    required property Item registry

    readonly property real maxCellWidth: Math.max(module.width / 5, 220)
    readonly property int columns: Math.max(1, Math.ceil(module.width / (module.maxCellWidth + 20)))
    readonly property real cellWidth: (module.width - 20 * (module.columns - 1)) / module.columns
    readonly property real cellHeight: module.cellWidth * 6 / 5

    objectName: "discoverModule_" + moduleIndex
    height: header.height + 30 + grid.height + 40

    Row {
        id: header
        anchors.horizontalCenter: parent.horizontalCenter
        height: 40
        spacing: 12

        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/ic_right_wheatear.png"
            width: 28
            height: 36
            sourceSize: Qt.size(56, 72)
            mirror: true
        }
        PlainText {
            objectName: "moduleTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: module.title
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.bold: true
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/ic_right_wheatear.png"
            width: 28
            height: 36
            sourceSize: Qt.size(56, 72)
        }
    }

    Grid {
        id: grid
        y: header.height + 30
        width: module.width
        columns: module.columns
        spacing: 20

        Repeater {
            model: module.cards
            delegate: DiscoverCard {
                id: cardItem
                required property int index
                objectName: "discoverCard_" + module.moduleIndex + "_" + index
                width: module.cellWidth
                height: module.cellHeight
                themed: module.themed
                // See-through while its grown copy stands in for it.
                opacity: module.hoverState.hoveredKey === key && !module.hoverState.isReversing
                         && module.hoverState.exitingKey !== key ? 0 : 1
                onHoveredChanged: hovered ? module.hoverState.hoverEnter(key) : module.hoverState.hoverExit(key)
                onClicked: DiscoverController.onClickCard(cateId)
                Component.onCompleted: module.registry.registerCard(key, cardItem)
                onKeyChanged: module.registry.registerCard(key, cardItem)
                Component.onDestruction: module.registry.unregisterCard(key, cardItem)
            }
        }
    }
}
