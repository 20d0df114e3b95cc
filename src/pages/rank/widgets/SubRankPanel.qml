import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The sub-rankings of the ranking shown: a dark layer over the page (a click on it closes the panel)
// and a 450 px panel that slides in from the right edge in 250 ms.
Item {
    id: overlay

    readonly property bool open: RankController.showSubRankOverlay
    readonly property SubRankList list: RankController.subRanks

    Rectangle {
        objectName: "subRankDim"
        anchors.fill: parent
        color: "#99000000"
        visible: overlay.open
        MouseArea {
            anchors.fill: parent
            onClicked: RankController.closeSubRankOverlay()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: panel
        objectName: "subRankPanel"
        width: 450
        height: overlay.height
        // Docked at the right edge when open, just past it otherwise.
        x: overlay.width - (overlay.open ? width : 0)
        visible: x < overlay.width
        color: "#FF1A1A1A"
        Behavior on x { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

        // Clicks inside the panel stay in it.
        MouseArea { anchors.fill: parent }

        PlainText {
            id: panelTitle
            objectName: "subRankTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 30
            width: Math.min(implicitWidth, parent.width - 40)
            elide: Text.ElideRight
            text: overlay.list ? overlay.list.title : ""
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.bold: true
        }

        GridView {
            id: buttons
            objectName: "subRankGrid"
            // Two columns 30 px apart, rows 20 px apart, each button three times as wide as tall.
            readonly property real buttonWidth: (width - 30) / 2
            anchors.top: panelTitle.bottom
            anchors.topMargin: 30
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: width / 2
            cellHeight: buttonWidth / 3 + 20
            model: overlay.list ? overlay.list.items : null

            delegate: Item {
                id: cell
                required property int index
                required property string name
                width: buttons.cellWidth
                height: buttons.cellHeight

                Rectangle {
                    objectName: "subRankButton_" + cell.index
                    x: cell.index % 2 === 0 ? 0 : 15
                    width: buttons.buttonWidth
                    height: buttons.buttonWidth / 3
                    radius: 6
                    color: buttonHover.hovered ? Theme.accent : "#FF2A2A2A"
                    PlainText {
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 16)
                        elide: Text.ElideRight
                        text: cell.name
                        color: buttonHover.hovered ? "black" : "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                    }
                    // A mouse area, not a tap handler: the click is the button's alone and never
                    // reaches the entry under the panel once the panel starts closing.
                    MouseArea {
                        id: buttonHover
                        readonly property bool hovered: containsMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: RankController.onSelectSubRankItem(cell.index)
                    }
                }
            }
        }

        // One watcher per list: a new ranking's panel attaches its own scroll position.
        Repeater {
            model: overlay.list ? [overlay.list] : []
            delegate: ScrollLoadMoreWatcher {
                required property SubRankList modelData
                flickable: buttons
                position: modelData.scrollPosition
            }
        }
    }
}
