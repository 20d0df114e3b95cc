pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Widgets
import Vesnor.Pages

// The hot searches under the focused search box; a word searches it.
DropdownFrame {
    id: dropdown

    width: 300
    height: 334
    radius: 4

    PlainText {
        id: caption
        x: 16
        y: 14
        text: qsTr("热门搜索：")
        color: Qt.rgba(1, 1, 1, 0.5)
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }

    ListView {
        objectName: "searchDropdownList"
        anchors.top: caption.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        clip: true
        interactive: contentHeight > height
        model: ToolBarController.hotWords
        delegate: HotWordRow {
            width: ListView.view.width
            namePrefix: "dropdownHotWord_"
            onChosen: keyword => ToolBarController.onSearch(keyword)
        }
    }
}
