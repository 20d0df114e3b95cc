import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The guide of a game channel: its guide picture across the page's width (the built-in one when
// the channel has none or it cannot be loaded), scrolled when taller than the page. A click on the
// picture opens the game in the system's browser; a thin line shows while that is under way.
Rectangle {
    id: content
    objectName: "gameGuideContent"
    color: Theme.page

    readonly property string builtInPicture: "qrc:/assets/images/img_update_alert.png"
    readonly property bool hasRemotePicture: GameGuideController.guidePic !== ""

    Flickable {
        id: flick
        objectName: "gameGuideScroll"
        anchors.fill: parent
        anchors.topMargin: 2
        contentWidth: width
        contentHeight: picture.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: picture
            objectName: "gameGuidePicture"
            width: flick.width
            height: shown.status === Image.Ready && shown.implicitWidth > 0
                    ? Math.round(width * shown.implicitHeight / shown.implicitWidth) : 300

            Image {
                id: shown
                objectName: "gameGuideImage"
                // The channel's picture; the built-in one when it has none or it fails to load.
                property bool remoteFailed: false
                anchors.fill: parent
                source: content.hasRemotePicture && !remoteFailed ? GameGuideController.guidePic : content.builtInPicture
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
                onStatusChanged: if (status === Image.Error && source.toString() !== content.builtInPicture) remoteFailed = true
                // Another channel's picture gets its own try.
                readonly property string remoteSource: GameGuideController.guidePic
                onRemoteSourceChanged: remoteFailed = false
            }

            LoadingSpinner {
                objectName: "gameGuideSpinner"
                anchors.centerIn: parent
                visible: shown.status === Image.Loading
                color: Theme.accent
            }

            MouseArea {
                objectName: "gameGuideClickArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: GameGuideController.openInExternalBrowser()
            }
        }
    }

    CustomSideScrollbar {
        flickable: flick
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.top: flick.top
        anchors.bottom: parent.bottom
    }

    Rectangle {
        objectName: "gameGuideProgress"
        x: 0
        y: 0
        width: parent.width
        height: 2
        visible: GameGuideController.loading
        color: Theme.accent
    }
}
