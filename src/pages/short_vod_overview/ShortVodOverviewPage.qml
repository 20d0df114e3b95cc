import QtQuick
import Vesnor.Pages

// The short-drama overview of the root frame. Its controller is registered with the frame; its view
// (ShortVodOverviewContent) is built when the page is first shown or after the first frame.
Item {
    objectName: "short_vod_overview"

    readonly property var controller: ShortVodOverviewController

    DeferredContent {
        source: "ShortVodOverviewContent.qml"
    }
}
