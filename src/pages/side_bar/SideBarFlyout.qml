pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The short-drama sub-channels beside the short-drama row. It slides in from 30 % of its width to the
// left while fading in, and reverses when it goes; the controller removes it once it has faded out.
Rectangle {
    id: flyout

    readonly property bool hovered: flyoutHover.hovered

    objectName: "sideBarFlyout"
    width: SideBarController.width
    height: list.height
    color: "#FF161616"
    visible: SideBarController.flyoutPresent
    opacity: SideBarController.flyoutVisible ? 1 : 0

    property real slide: SideBarController.flyoutVisible ? 0 : -0.3 * width
    transform: Translate { x: flyout.slide }

    Behavior on opacity { NumberAnimation { duration: 120 } }
    Behavior on slide { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    HoverHandler {
        id: flyoutHover
        onHoveredChanged: {
            if (hovered)
                SideBarController.cancelCloseExpandedOverlay()
            else
                SideBarController.scheduleCloseExpandedOverlay()
        }
    }

    Column {
        id: list
        width: parent.width

        Repeater {
            model: SideBarController.microChannels

            delegate: Item {
                id: row

                required property string name
                required property bool selected
                required property int index

                objectName: "microChannelRow_" + index
                width: list.width
                height: 44

                PlainText {
                    anchors.centerIn: parent
                    width: parent.width - 16
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: row.name
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.bold: row.selected
                    color: row.selected || rowHover.hovered ? "#FF2FE6AF" : "#FF999999"
                    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
                HoverHandler {
                    id: rowHover
                    cursorShape: Qt.PointingHandCursor
                }
                // Within its bounds only: a tap on the flyout never reaches the page under it.
                TapHandler {
                    gesturePolicy: TapHandler.WithinBounds
                    onTapped: SideBarController.onSelectMicroChannelAt(row.index)
                }
            }
        }
    }
}
