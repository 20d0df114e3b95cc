import QtQuick
import Vesnor.Pages

// The invite page of the root frame. Its controller is registered with the frame and re-initialised
// on each visit; its view (InviteContent) is built when the page is first shown or after the first
// frame.
Item {
    objectName: "invite"

    readonly property var controller: InviteController

    DeferredContent {
        source: "InviteContent.qml"
    }
}
