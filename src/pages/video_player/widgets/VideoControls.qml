import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The controls drawn over a player's video: they appear with the pointer and fade away after 5 s
// of rest, carry the centre buttons, the seek bar and the bottom bar, and own the player's keyboard
// shortcuts. `fullscreenLayout` selects the larger centre bar and the shorter bottom bar of video
// fullscreen.
Item {
    id: root

    required property PlayerCoreController controller
    required property var engine
    property bool fullscreenLayout: false
    readonly property VideoControlsState controlsState: controls
    readonly property bool buffering: engine ? engine.buffering : false
    // Subtitles move up by the bar height while the controls show.
    readonly property real subtitleBottomMargin: controls.visible ? 24 + 56 : 24
    readonly property real centreSize: fullscreenLayout ? 100 : 50
    readonly property real centreGap: fullscreenLayout ? 160 : 80

    objectName: "videoControls"
    focus: true
    activeFocusOnTab: true

    // The page's controls are the controller's page focus scope; the fullscreen controls are built
    // only while the video is fullscreen, take the keyboard at once and register as its focus node.
    function registerFocus() {
        if (!root.controller)
            return
        if (root.fullscreenLayout) {
            root.controller.fullscreenFocusNode = root
            // Once the fullscreen layer is shown: an item that is not visible yet cannot take focus.
            Qt.callLater(() => root.forceActiveFocus())
        } else {
            root.controller.pageFocusScope = root
            if (root.controller.fullscreenFocusNode === root)
                root.controller.fullscreenFocusNode = null
        }
    }
    function unregisterFocus(controller) {
        if (!controller)
            return
        if (controller.fullscreenFocusNode === root)
            controller.fullscreenFocusNode = null
        if (controller.pageFocusScope === root)
            controller.pageFocusScope = null
    }
    property var registeredController: null
    onControllerChanged: {
        unregisterFocus(registeredController)
        registeredController = controller
        registerFocus()
    }
    onFullscreenLayoutChanged: registerFocus()
    Component.onCompleted: {
        registeredController = controller
        registerFocus()
    }
    Component.onDestruction: unregisterFocus(registeredController)

    Keys.onPressed: event => {
        if (controls.handleKey(event.key))
            event.accepted = true
    }

    VideoControlsState {
        id: controls
        controller: root.controller
        engine: root.engine
        fullscreenLayout: root.fullscreenLayout
        hasResolutions: root.controller ? root.controller.resolutions.count > 0 : false
        onToggleFullscreenRequested: FullscreenService.toggleVideoFullscreen(root.controller)
        onExitFullscreenRequested: FullscreenService.exitVideoFullscreen(root.controller)
        onVisibleChanged: {
            if (!visible && content.opacity === 0)
                fadeOutFinished()
        }
    }

    HoverHandler {
        // The scene re-reports a resting pointer whenever it redraws (every video frame): only a
        // pointer that really moved counts, or the controls would never hide over a playing video.
        property point lastPosition: Qt.point(-1, -1)

        onHoveredChanged: hovered ? controls.pointerEntered() : controls.pointerExited()
        onPointChanged: {
            const position = point.position
            if (!hovered || (position.x === lastPosition.x && position.y === lastPosition.y))
                return
            lastPosition = position
            controls.pointerHovered()
        }
    }
    // Presses on the video itself: under every part, so a press on a button never reaches it. They
    // hold the controls up, take the keyboard, and two quick releases toggle fullscreen.
    MouseArea {
        objectName: "videoTapArea"
        anchors.fill: parent
        onPressed: {
            controls.pointerHovered()
            root.forceActiveFocus()
        }
        onPositionChanged: controls.pointerHovered()
        onReleased: controls.tapReleased()
    }

    Item {
        id: content
        anchors.fill: parent
        opacity: controls.visible ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.InOutQuad
            }
        }
        onOpacityChanged: {
            if (opacity === 0 && !controls.visible)
                controls.fadeOutFinished()
        }

        Loader {
            objectName: "controlsParts"
            anchors.fill: parent
            active: controls.mount
            sourceComponent: parts
        }
    }

    LoadingSpinner {
        objectName: "bufferingSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        color: "#FFFFFFFF"
        enabled: false
        opacity: root.buffering ? 1 : 0
        visible: opacity > 0
        running: visible

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    Component {
        id: parts

        Item {
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height / 2
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "#00000000"
                    }
                    GradientStop {
                        position: 1
                        color: "#61000000"
                    }
                }
            }

            // Between the 56 top band and the seek bar.
            Item {
                id: centreArea
                anchors.top: parent.top
                anchors.topMargin: 56
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: seekBars.top

                Row {
                    objectName: "centreBar"
                    anchors.centerIn: parent
                    spacing: root.centreGap
                    opacity: root.buffering ? 0 : 1
                    visible: opacity > 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: 150
                        }
                    }

                    SeekStepButton {
                        objectName: "backwardButton"
                        controlsState: controls
                        size: root.centreSize
                    }
                    PlayPauseButton {
                        objectName: "centrePlayPause"
                        engine: root.engine
                        iconSize: root.centreSize
                        onClicked: controls.playOrPause()
                    }
                    SeekStepButton {
                        objectName: "forwardButton"
                        controlsState: controls
                        forward: true
                        size: root.centreSize
                    }
                }
            }

            // Made afresh for each episode; 16 lower than its natural place, over the bar's top.
            Item {
                id: seekBars
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottom: bottomBar.top
                anchors.bottomMargin: -16
                height: 36

                Repeater {
                    model: [root.controller ? root.controller.currentPlayUrlId : 0]

                    DesktopSeekBar {
                        id: seekBar
                        required property real modelData
                        objectName: "desktop_seek_bar_" + modelData
                        width: seekBars.width
                        height: seekBars.height
                        engine: root.engine
                        controlsState: controls
                        opening: root.controller ? root.controller.currentPlayOpening : 0
                        ending: root.controller ? root.controller.currentPlayEnding : 0

                        SkipButtons {
                            parent: seekBar.skipButtonsSlot
                            width: parent.width
                            controller: root.controller
                            engine: root.engine
                            dragged: seekBar.dragged
                        }
                    }
                }
            }

            Item {
                id: bottomBar
                objectName: "bottomBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                height: 56

                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter

                    ControlIconButton {
                        objectName: "skipPreviousButton"
                        source: "qrc:/assets/icons/ic_skip_previous_p.svg"
                        onClicked: root.controller.playPrevious()
                    }
                    PlayPauseButton {
                        objectName: "toolbarPlayPause"
                        width: 50
                        height: 50
                        engine: root.engine
                        iconSize: 28
                        playSource: "qrc:/assets/icons/ic_play_p.svg"
                        pauseSource: "qrc:/assets/icons/ic_pause_p.svg"
                        onClicked: controls.playOrPause()
                    }
                    ControlIconButton {
                        objectName: "skipNextButton"
                        source: "qrc:/assets/icons/ic_skip_next_p.svg"
                        onClicked: root.controller.playNext()
                    }
                    PlainText {
                        objectName: "positionIndicator"
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 8
                        text: root.engine ? controls.positionText(root.engine.position, root.engine.duration)
                                          : controls.positionText(0, 0)
                        color: "#FFFFFFFF"
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                }

                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter

                    ResolutionButton {
                        objectName: "resolutionButton"
                        visible: controls.showResolutionButton
                        controller: root.controller
                        controlsState: controls
                    }
                    EpisodeButton {
                        objectName: "episodeButton"
                        visible: controls.showEpisodeButton
                        controlsState: controls
                    }
                    VolumeButton {
                        objectName: "volumeButton"
                        controlsState: controls
                    }
                    SpeedButton {
                        objectName: "speedButton"
                        visible: controls.showSpeedButton
                        controller: root.controller
                        controlsState: controls
                    }
                    ControlIconButton {
                        objectName: "pipButton"
                        visible: controls.showPipButton
                        width: 40
                        height: 56
                        iconSize: 22
                        source: "qrc:/assets/icons/ic_pip.svg"
                        color: Theme.accent
                        onClicked: {
                            if (RootController.pipMode)
                                RootController.closePictureInPicture()
                            else
                                root.controller.startPictureInPicture()
                        }
                    }
                    ControlIconButton {
                        objectName: "fullscreenButton"
                        width: 40
                        height: 56
                        iconSize: 20
                        source: root.fullscreenLayout ? "qrc:/assets/icons/ic_fullscreen_exit.svg"
                                                      : "qrc:/assets/icons/ic_fullscreen.svg"
                        color: "#B3FFFFFF"
                        onClicked: controls.toggleFullscreen()
                    }
                }
            }
        }
    }
}
