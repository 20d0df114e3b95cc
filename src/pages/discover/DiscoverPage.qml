import QtQuick
import Vesnor.Pages

// The discover page of the root frame, the page the client starts on. Its controller is registered
// with the frame; its view (DiscoverContent) is built with the page while it is shown.
Item {
    objectName: "discover"

    readonly property var controller: DiscoverController

    DeferredContent {
        source: "DiscoverContent.qml"
    }
}
