import QtQuick
import Vesnor.Pages

// The channel home page of the root frame. Its controller is registered with the frame; its view
// (CategoryContent) is built when the page is first shown or after the first frame.
Item {
    objectName: "category"

    readonly property var controller: CategoryController

    DeferredContent {
        source: "CategoryContent.qml"
    }
}
