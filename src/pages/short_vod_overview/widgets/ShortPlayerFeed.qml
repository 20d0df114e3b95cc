pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages

// The five pictures of the feed's engines, one page high each, in slot order from two before the
// current drama to two after it. The column rests two pages up, so the current picture fills the
// area; while the feed moves it follows the fraction of a page travelled.
Item {
    id: feed

    required property ShortPlayerCore core

    clip: true

    readonly property real pageHeight: height
    readonly property real travelled: {
        if (pageHeight <= 0)
            return 0
        const pages = core.pageOffset / pageHeight
        const fraction = pages - Math.floor(pages)
        if (fraction < 1e-6)
            return 0
        return core.isScrollingBackward ? -(1 - fraction) * pageHeight : fraction * pageHeight
    }

    Column {
        y: -2 * feed.pageHeight - feed.travelled
        width: feed.width

        Repeater {
            model: [feed.core.playerPrevPrev, feed.core.playerPrev, feed.core.playerCurrent,
                    feed.core.playerNext, feed.core.playerNextNext]

            delegate: Rectangle {
                id: page

                required property var modelData
                required property int index

                objectName: "shortFeedPage_" + index
                width: feed.width
                height: feed.pageHeight
                color: "black"

                // The engine letterboxes the upright clip inside a 9:16 box centred on black.
                VideoEngineItem {
                    objectName: "shortFeedPicture_" + page.index
                    anchors.centerIn: parent
                    height: parent.height
                    width: Math.min(parent.width, height * 9 / 16)
                    engine: page.modelData
                }
            }
        }
    }
}
