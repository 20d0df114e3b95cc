import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The 16:9 stage of the overview: the feed of clips, dragged up and down like a phone's feed, the
// current drama's name, the previous / enter / next column at the right and the enter pill below.
// It holds the overview's keyboard focus and lets none of the player's shortcuts through.
Rectangle {
    id: stage

    readonly property var controller: ShortVodOverviewController
    readonly property ShortPlayerCore core: ShortVodOverviewController.core
    readonly property real pageHeight: core.viewportHeight > 0 ? core.viewportHeight : height

    objectName: "shortPlayerOverview"
    color: "black"
    clip: true

    onHeightChanged: core.viewportHeight = height
    Component.onCompleted: core.viewportHeight = height

    ShortPlayerFeed {
        id: feed
        objectName: "shortPlayerFeed"
        anchors.left: parent.left
        anchors.right: parent.right
        height: stage.pageHeight
        core: stage.core
    }

    FocusScope {
        id: keys
        objectName: "shortOverviewFocus"
        anchors.fill: parent
        Component.onCompleted: stage.controller.focusScope = keys
        Component.onDestruction: if (stage.controller.focusScope === keys) stage.controller.focusScope = null

        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Space: case Qt.Key_MediaPlay: case Qt.Key_MediaPause: case Qt.Key_MediaTogglePlayPause:
            case Qt.Key_MediaNext: case Qt.Key_MediaPrevious: case Qt.Key_J: case Qt.Key_I:
            case Qt.Key_Left: case Qt.Key_Right: case Qt.Key_Up: case Qt.Key_Down:
            case Qt.Key_F: case Qt.Key_Escape:
                event.accepted = true
                break
            default:
                break
            }
        }
    }

    // A vertical drag moves the feed by the distance dragged; letting go settles on a drama.
    DragHandler {
        id: drag
        target: null
        xAxis.enabled: false
        property real startOffset: 0
        onActiveChanged: {
            if (active) {
                startOffset = stage.core.pageOffset
                keys.forceActiveFocus()
            } else {
                stage.core.endDrag()
            }
        }
        onTranslationChanged: if (active) stage.core.scrollTo(startOffset - translation.y)
    }

    PlainText {
        objectName: "shortOverviewName"
        x: 36
        y: 20
        width: parent.width - 200
        elide: Text.ElideRight
        text: stage.controller.currentName
        visible: stage.controller.hasCurrent
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    Column {
        anchors.right: parent.right
        anchors.rightMargin: 50
        anchors.verticalCenter: parent.verticalCenter
        spacing: 20

        ShortIconButton {
            objectName: "shortPreviousButton"
            source: "qrc:/assets/icons/ic_short_skip_previous_outline.svg"
            visible: stage.controller.canPlayPrevious
            enabled: stage.core.currentIndex >= 1
            onClicked: stage.controller.playPrevious()
        }
        ShortIconButton {
            objectName: "shortEnterButton"
            source: "qrc:/assets/icons/ic_short_enter_outline.svg"
            color: Theme.accent
            visible: stage.controller.hasCurrent
            onClicked: stage.controller.openCurrent()
        }
        ShortIconButton {
            objectName: "shortNextButton"
            source: "qrc:/assets/icons/ic_short_skip_next_outline.svg"
            visible: stage.controller.canPlayNext
            onClicked: stage.controller.playNext()
        }
    }

    ShortEnterOutlinedButton {
        objectName: "shortEnterOutlinedButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        visible: stage.controller.hasCurrent
        label: stage.controller.jumpButtonText
        onClicked: stage.controller.openCurrent()
    }
}
