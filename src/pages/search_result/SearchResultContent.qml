pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vesnor.Pages
import Vesnor.Widgets

// Search mode: the filter panel, the results beside the hot words, the page bar. "More" mode: the
// list's title, a grid of cards, the page bar.
Rectangle {
    id: content
    objectName: "searchResultContent"

    color: Theme.page

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SearchFilterPanel {
            Layout.fillWidth: true
            visible: !SearchResultController.isMore && SearchResultController.hasCondition
        }

        // "更多 > title"
        Item {
            objectName: "moreTitleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            visible: SearchResultController.isMore
            PlainText {
                objectName: "moreTitle"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("更多") + " > " + SearchResultController.moreTitle
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 18
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyView {
                objectName: "searchEmpty"
                anchors.left: parent.left
                anchors.right: parent.right
                visible: SearchResultController.results.count === 0
                text: qsTr("暂无数据")
            }

            SearchResultList {
                id: resultList
                anchors.fill: parent
                visible: !SearchResultController.isMore && SearchResultController.results.count > 0
            }

            MoreResultGrid {
                id: moreGrid
                anchors.fill: parent
                visible: SearchResultController.isMore && SearchResultController.results.count > 0
            }
        }

        PageBar {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
        }
    }

    Connections {
        target: SearchResultController
        function onScrollToTopRequested() {
            Qt.callLater(() => {
                resultList.positionViewAtBeginning()
                moreGrid.positionViewAtBeginning()
            })
        }
    }
}
