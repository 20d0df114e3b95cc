import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The overview's view: a centred spinner while the channel's first dramas load, then a scrollable
// page holding the 16:9 stage of the feed.
Item {
    id: page

    objectName: "shortVodOverviewContent"

    LoadingSpinner {
        objectName: "shortOverviewSpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        color: Theme.accent
        visible: ShortVodOverviewController.loading
    }

    Flickable {
        id: scroller
        objectName: "shortOverviewScroller"
        anchors.fill: parent
        visible: !ShortVodOverviewController.loading
        contentWidth: width
        contentHeight: stage.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The stage takes vertical drags itself; the page scrolls by the wheel.
        interactive: false

        ShortPlayerOverview {
            id: stage
            x: 20
            y: 20
            width: scroller.width - 40
            height: width * 9 / 16
        }

        WheelHandler {
            onWheel: (event) => {
                const range = Math.max(0, scroller.contentHeight - scroller.height)
                scroller.contentY = Math.max(0, Math.min(range, scroller.contentY - event.angleDelta.y))
            }
        }
    }
}
