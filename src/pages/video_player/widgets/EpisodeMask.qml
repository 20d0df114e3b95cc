import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The episode panel at the right edge of the video: a 4-column grid of the episodes (preview
// included), the current one marked in the accent colour. While the pointer is over it the
// controls stay shown; leaving it closes it after a second.
Rectangle {
    id: mask

    required property PlayerCoreController controller
    readonly property int columns: 4
    readonly property real cellWidth: (width - 60 - (columns - 1) * 8) / columns

    objectName: "episodeMask"
    width: 330
    color: "#99000000"

    // The panel lies outside the overlay; its timers follow the same rules, on the same controller.
    VideoControlsState {
        id: panelState
        controller: mask.controller
        fullscreenLayout: true // no hide timer of its own
    }

    HoverHandler {
        id: hover
        onHoveredChanged: hovered ? panelState.episodePanelEntered() : panelState.episodePanelExited()
        onPointChanged: {
            if (hovered)
                panelState.episodePanelEntered()
        }
    }
    // Taps and wheel turns between the cells stay on the panel instead of reaching the video.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        anchors.topMargin: 24
        anchors.bottomMargin: 24
        contentHeight: grid.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Grid {
            id: grid
            columns: mask.columns
            spacing: 8

            Repeater {
                model: mask.controller ? mask.controller.episodes : null

                Rectangle {
                    id: cell
                    required property int index
                    required property string name
                    required property bool current

                    objectName: "episodeCell" + index
                    width: mask.cellWidth
                    height: 40
                    radius: 4
                    color: current ? "#FF3C3C3C" : "#FF262626"
                    border.width: current ? 1 : 0
                    border.color: Theme.accent

                    PlainText {
                        anchors.fill: parent
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        text: cell.name
                        color: cell.current ? Theme.accent : "#61FFFFFF"
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: panelState.chooseEpisode(cell.index)
                    }
                }
            }
        }
    }
}
