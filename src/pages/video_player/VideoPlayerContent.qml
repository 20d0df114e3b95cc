import QtQuick
import QtQuick.Layouts
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The long-video page's view: the player on top, then the action row, the ad banner, the title's
// information, its episodes and its comments in the main column, and the side ads and the
// recommendations on the right.
Item {
    id: page

    objectName: "videoPlayerContent"

    // The short-drama player shows the same view over its own controller.
    property PlayerCoreController controller: VideoPlayerController

    LoadingSpinner {
        objectName: "playerSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        color: Theme.accent
        visible: page.controller.loading
    }

    Flickable {
        id: scroller
        objectName: "playerScroller"
        anchors.fill: parent
        visible: !page.controller.loading
        contentWidth: width
        contentHeight: row.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        NumberAnimation {
            id: toTop
            target: scroller
            property: "contentY"
            to: 0
            duration: 300
            easing.type: Easing.InOutQuad
        }
        Connections {
            target: page.controller
            function onScrollToTopRequested() { toTop.restart() }
        }

        Row {
            id: row
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 13

            readonly property real sideWidth: Math.min(350, Math.max(200, scroller.width * 0.28))

            Column {
                id: mainColumn
                width: row.width - row.sideWidth - row.spacing

                VideoPlayerView {
                    width: mainColumn.width
                    height: width * 9 / 16
                    controller: page.controller
                }
                VideoPlayOperateBar {
                    width: mainColumn.width
                    controller: page.controller
                }
                Item { width: 1; height: 20 }
                VideoAdBanner {
                    width: mainColumn.width
                }
                VideoInfoSection {
                    width: mainColumn.width
                    controller: page.controller
                }
                VideoPlayListSection {
                    width: mainColumn.width
                    controller: page.controller
                }
                VideoCommentSection {
                    width: mainColumn.width
                    controller: page.controller
                }
            }

            Column {
                objectName: "playerRightSide"
                width: row.sideWidth

                VideoSideAds {
                    width: parent.width
                }
                RecommendList {
                    width: parent.width
                    controller: page.controller
                }
            }
        }
    }

    CustomSideScrollbar {
        flickable: scroller
        visible: scroller.visible && scrollRange > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 4
    }
}
