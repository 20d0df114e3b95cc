pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages

// The channel column on the left. Its first row opens the discover page; the channels follow.
Rectangle {
    id: sideBar

    color: "#FF161616"

    Item {
        id: discoverRow
        objectName: "discoverRow"
        width: parent.width
        height: 44
        // 0 is RootPageIndex.discover; the enumeration does not resolve from this module on Qt 6.4.
        readonly property bool selected: RootController.currentIndex === 0
        Text {
            anchors.centerIn: parent
            text: qsTr("发现")
            font.pixelSize: 16
            font.bold: discoverRow.selected
            color: discoverRow.selected ? "#FF2FE6AF" : "#FF999999"
        }
        TapHandler { onTapped: RootController.selectDiscover() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
