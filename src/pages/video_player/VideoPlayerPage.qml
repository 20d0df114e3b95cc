import QtQuick
import Vesnor.Pages

// The long-video page of the root frame. Its controller is registered with the frame; its view
// (VideoPlayerContent) is built when the page is first shown or after the first frame.
Item {
    objectName: "video_player"

    readonly property var controller: VideoPlayerController

    DeferredContent {
        source: "VideoPlayerContent.qml"
    }
}
