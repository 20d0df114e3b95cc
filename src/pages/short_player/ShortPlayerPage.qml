import QtQuick
import Vesnor.Pages

// The short-drama player page of the root frame: the long-video page's view over the short-drama
// player's controller, built when the page is first shown or after the first frame.
Item {
    objectName: "short_player"

    readonly property var controller: ShortPlayerController

    DeferredContent {
        source: "ShortPlayerContent.qml"
    }
}
