import QtQuick
import QtTest
import Vesnor.Core
import Vesnor.Widgets
import WidgetsTest

Item {
    id: scene
    width: 300
    height: 400

    TestPagedList {
        id: paged
        available: 100
        Component.onCompleted: {
            configure(2, true)
            watchScrolling()
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        model: paged.items
        delegate: Rectangle {
            required property int index
            width: ListView.view.width
            height: 50
            color: index % 2 ? "#333" : "#444"
        }
    }

    ScrollLoadMoreWatcher {
        flickable: list
        position: paged.scrollPosition
    }

    TestCase {
        name: "ScrollLoadMoreWatcher"
        when: windowShown

        // Pages of two 50-pixel rows in a 400-pixel list: loading goes on after each drawn frame
        // until the end is more than 200 pixels away (14 rows, 700 pixels), then waits for the
        // user to scroll near the end.
        function test_pagesFillTheViewThenFollowScrolling() {
            verify(paged.scrollPosition.attached)
            paged.refreshController.refresh()
            tryCompare(paged.items, "length", 14, 5000)
            wait(200)
            compare(paged.items.length, 14)
            compare(paged.requests, 7)

            list.contentY = 99 // the end is 201 pixels away
            wait(100)
            compare(paged.requests, 7)
            list.contentY = 100
            tryCompare(paged, "requests", 8, 2000)
            tryCompare(paged.items, "length", 16, 2000)
        }
    }
}
