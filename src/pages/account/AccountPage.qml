import QtQuick
import Vesnor.Core
import Vesnor.Pages

// Content page of the root frame. Until its tabs arrive it shows the first of them, the watch
// history, which reloads each time the page is selected; the tab's view is built when the page is
// first shown or after the first frame.
Item {
    objectName: "account"

    readonly property var controller: HistoryController

    DeferredContent {
        source: "../history/HistoryPage.qml"
    }

    Connections {
        target: RootController
        function onCurrentIndexChanged() {
            // 7 is RootPageIndex.account; the enumeration does not resolve from this module on Qt 6.4.
            if (RootController.currentIndex === 7)
                HistoryController.refreshController.refresh()
        }
    }
}
