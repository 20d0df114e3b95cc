import QtQuick
import Vesnor.Pages

// The rank page of the root frame. Its controller is registered with the frame; its view
// (RankContent) is built when the page is first shown or after the first frame.
Item {
    objectName: "rank"

    readonly property var controller: RankController

    // A hidden page plays no preview.
    onVisibleChanged: if (!visible) RankController.stopPreview(-1)

    DeferredContent {
        source: "RankContent.qml"
    }
}
