import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The ad that holds the player: its picture filling the area, or the ad video scaled to fit on
// black, with the ad toolbar 12 from the top and right edges (the countdown, "免广告"; no close).
// A tap anywhere is a click on the ad. It takes the keyboard after its first frame and swallows
// the player's shortcuts, so the video under it is neither paused, sought nor left; when it goes,
// the keyboard returns to the player's controls. Made anew for each ad.
Rectangle {
    id: layer

    required property PlayerCoreController controller

    objectName: "customAdControls"
    color: "black"
    focus: true

    NetImageCached {
        objectName: "adPicture"
        anchors.fill: parent
        visible: !layer.controller.adIsVideo
        source: layer.controller.adPicture
        fillMode: Image.PreserveAspectCrop
    }

    VideoEngineItem {
        objectName: "adVideo"
        anchors.fill: parent
        visible: layer.controller.adIsVideo
        engine: layer.controller.adEngine
    }

    TapHandler {
        onTapped: layer.controller.adClicked()
    }

    AdToolbar {
        objectName: "playerAdToolbar"
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        countDownTime: layer.controller.adCountDown
        onAdFree: layer.controller.adFree()
        onFinished: layer.controller.adFinished()
    }

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Space:
        case Qt.Key_MediaPlay:
        case Qt.Key_MediaPause:
        case Qt.Key_MediaTogglePlayPause:
        case Qt.Key_MediaNext:
        case Qt.Key_MediaPrevious:
        case Qt.Key_J:
        case Qt.Key_I:
        case Qt.Key_Left:
        case Qt.Key_Right:
        case Qt.Key_Up:
        case Qt.Key_Down:
        case Qt.Key_F:
        case Qt.Key_Escape:
            event.accepted = true
            break
        default:
            break
        }
    }

    property bool gone: false
    Component.onCompleted: Qt.callLater(() => {
        if (!layer.gone && layer.visible)
            layer.forceActiveFocus()
    })
    Component.onDestruction: {
        layer.gone = true
        const controller = layer.controller
        if (controller)
            Qt.callLater(() => controller.returnFocusFromAd())
    }
}
