pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages

// The five pictures of the feed's engines, one page high each, in slot order from two before the
// current drama to two after it. Each engine keeps its own picture, which moves to its slot's place
// when the slots rotate. The column rests two pages up, so the current picture fills the area; while
// the feed moves it follows the distance from the drama the pool holds, so a drag in either direction
// shows the neighbour it moves towards from its first pixel.
Item {
    id: feed

    required property ShortPlayerCore core

    clip: true

    readonly property real pageHeight: height
    readonly property real travelled: {
        if (pageHeight <= 0 || core.assignedIndex < 0)
            return 0
        const away = core.pageOffset - core.assignedIndex * pageHeight
        return Math.max(-2 * pageHeight, Math.min(2 * pageHeight, away))
    }

    Item {
        y: -2 * feed.pageHeight - feed.travelled
        width: feed.width
        height: 5 * feed.pageHeight

        Repeater {
            model: 5

            delegate: Rectangle {
                id: page

                required property int index
                readonly property int slot: feed.core.poolSlots[index]

                objectName: "shortFeedPage_" + slot
                y: slot * feed.pageHeight
                width: feed.width
                height: feed.pageHeight
                color: "black"

                // The engine letterboxes the upright clip inside a 9:16 box centred on black.
                VideoEngineItem {
                    objectName: "shortFeedPicture_" + page.slot
                    anchors.centerIn: parent
                    height: parent.height
                    width: Math.min(parent.width, height * 9 / 16)
                    engine: feed.core.poolEngines[page.index] ?? null
                }
            }
        }
    }
}
