import QtQuick
import Vesnor.Core
import Vesnor.Pages

// The player's video alone over the whole window while it is in video fullscreen, with the
// fullscreen controls. (No bound component behaviour here: the controls' loader needs its inline
// component, which Qt 6.4 cannot instantiate from a bound file.)
Rectangle {
    id: fullscreenLayer

    readonly property var view: FullscreenService.isVideoFullscreen ? FullscreenService.videoView : null

    objectName: "videoFullscreen"
    color: "black"
    visible: view !== null

    VideoEngineItem {
        anchors.fill: parent
        engine: fullscreenLayer.view ? fullscreenLayer.view.player : null
        subtitleBottomMargin: controls.item ? controls.item.subtitleBottomMargin : 24
    }

    // Built for each fullscreen session and destroyed after it, so its keyboard focus node lives
    // exactly as long as the fullscreen presentation.
    Loader {
        id: controls
        anchors.fill: parent
        active: fullscreenLayer.view !== null
        sourceComponent: VideoControls {
            objectName: "fullscreenVideoControls"
            fullscreenLayout: true
            controller: fullscreenLayer.view
            engine: fullscreenLayer.view ? fullscreenLayer.view.player : null
        }
    }

    // FullscreenAdPage: the ad over the fullscreen video, for as long as the ad holds the player.
    Loader {
        objectName: "fullscreenAdPage"
        anchors.fill: parent
        active: fullscreenLayer.view !== null && fullscreenLayer.view.adPagePushed && fullscreenLayer.view.isAdPlaying
        sourceComponent: CustomAdControls {
            controller: fullscreenLayer.view
        }
    }
}
