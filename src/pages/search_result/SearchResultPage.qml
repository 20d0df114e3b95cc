import QtQuick
import Vesnor.Pages

// The search page of the root frame: keyword results, or a section's whole list ("more"). Its
// controller is registered with the frame; its view is built when the page is first shown or after
// the first frame.
Item {
    objectName: "search_result"

    readonly property var controller: SearchResultController

    DeferredContent {
        source: "SearchResultContent.qml"
    }
}
