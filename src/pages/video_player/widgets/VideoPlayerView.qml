import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The 16:9 player area: the picture with its controls, the episode panel at the right edge, or,
// while the video floats in picture-in-picture, the panel that brings it back.
Rectangle {
    id: view

    required property PlayerCoreController controller
    readonly property bool floating: RootController.pipMode && RootController.pipSource === controller.pipSource
    // The engine draws in one place at a time: here, in the floating window or in video fullscreen.
    readonly property bool elsewhere: floating || FullscreenService.videoView === controller

    objectName: "videoPlayerView"
    color: "black"

    VideoEngineItem {
        id: picture
        objectName: "videoPicture"
        anchors.fill: parent
        engine: view.elsewhere ? null : view.controller.player
        visible: !view.elsewhere
        subtitleBottomMargin: pageControls.subtitleBottomMargin
    }

    VideoControls {
        id: pageControls
        anchors.fill: parent
        visible: !view.elsewhere
        controller: view.controller
        engine: view.controller.player
    }

    // The ad over the picture and its controls; in video fullscreen the fullscreen layer shows it.
    Loader {
        objectName: "playerAdLayer"
        anchors.fill: parent
        active: view.controller.isAdPlaying && !view.elsewhere
        sourceComponent: CustomAdControls {
            controller: view.controller
        }
    }

    EpisodeMask {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        visible: !view.floating && view.controller.showEpisodeMask
        controller: view.controller
    }

    PipReturnPanel {
        anchors.fill: parent
        visible: view.floating
    }
}
