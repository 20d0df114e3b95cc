pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The channel column on the left. Its first row opens the discover page; the channels follow. The
// short-drama row opens a flyout of sub-channels beside it while the pointer is on it.
Rectangle {
    id: sideBar

    // Set by the flyout: leaving the row for the flyout does not schedule its closing.
    property bool flyoutHovered: false
    // The short-drama row, for placing the flyout; null while the list has none.
    property Item expandableRow: null
    // Where that row's top is in the side bar, following the list as it scrolls.
    readonly property real expandableRowY: expandableRow ? channelList.y + expandableRow.y - channelList.contentY : 0

    color: "#FF161616"

    Item {
        id: discoverRow
        objectName: "discoverRow"
        width: parent.width
        height: 44
        // 0 is RootPageIndex.discover; the enumeration does not resolve from this module on Qt 6.4.
        readonly property bool selected: RootController.currentIndex === 0
        PlainText {
            anchors.centerIn: parent
            text: qsTr("发现")
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: discoverRow.selected
            color: discoverRow.selected || discoverHover.hovered ? "#FF2FE6AF" : "#FF999999"
        }
        TapHandler { onTapped: SideBarController.onSelectDiscover() }
        HoverHandler {
            id: discoverHover
            cursorShape: Qt.PointingHandCursor
        }
    }

    ListView {
        id: channelList
        objectName: "channelList"
        anchors.top: discoverRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: SideBarController.channels

        delegate: Item {
            id: row

            required property string name
            required property bool isShortDrama
            required property bool selected
            required property int index
            readonly property bool expandable: isShortDrama
            readonly property bool highlighted: selected || rowHover.hovered
                                                || (expandable && SideBarController.isExpandedItemSelected)

            objectName: "channelRow_" + index
            width: ListView.view.width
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
                color: row.highlighted ? "#FF2FE6AF" : "#FF999999"
                Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
            HoverHandler {
                id: rowHover
                cursorShape: Qt.PointingHandCursor
                onHoveredChanged: {
                    if (!row.expandable)
                        return
                    if (hovered)
                        SideBarController.openExpandedOverlay()
                    else if (!sideBar.flyoutHovered)
                        SideBarController.scheduleCloseExpandedOverlay()
                }
            }
            TapHandler { onTapped: SideBarController.onSelectChannelAt(row.index) }

            Component.onCompleted: {
                if (expandable) {
                    sideBar.expandableRow = row
                    SideBarController.loadMicroChannels()
                }
            }
            Component.onDestruction: {
                if (sideBar.expandableRow === row)
                    sideBar.expandableRow = null
            }
        }
    }
}
