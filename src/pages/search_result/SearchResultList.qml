pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The results, 40 pixels apart, with the hot words in a 300-pixel panel to their right.
Item {
    id: root

    function positionViewAtBeginning() { list.positionViewAtBeginning() }

    ListView {
        id: list
        objectName: "searchResultList"
        anchors.left: parent.left
        anchors.leftMargin: 40
        anchors.right: hotPanel.left
        anchors.rightMargin: 40
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        topMargin: 20
        bottomMargin: 20
        spacing: 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: SearchResultController.results
        delegate: SearchResultRowView {
            width: ListView.view.width
        }
    }

    Column {
        id: hotPanel
        objectName: "searchHotPanel"
        anchors.right: parent.right
        anchors.rightMargin: 40
        y: 20
        width: 300
        spacing: 4

        PlainText {
            leftPadding: 16
            bottomPadding: 6
            text: qsTr("热门搜索：")
            color: Qt.rgba(1, 1, 1, 0.5)
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        Repeater {
            model: ToolBarController.hotWords
            delegate: HotWordRow {
                width: hotPanel.width
                namePrefix: "panelHotWord_"
                onChosen: keyword => SearchResultController.onSearchHotWord(keyword)
            }
        }
    }
}
