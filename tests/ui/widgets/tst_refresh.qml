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
    }

    IRefresh {
        id: refresh
        anchors.fill: parent
        controller: paged.refreshController
        flickable: list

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
    }

    TestCase {
        name: "IRefresh"
        when: windowShown

        function init() {
            paged.configure(20, true)
            paged.refreshController.refresh()
            // Answer whatever a failed test left open, so each test starts settled.
            for (let i = 0; i < 5 && (paged.refreshController.refreshing || paged.refreshController.footerState === RefreshController.Loading); ++i)
                paged.respond(0)
            tryCompare(refresh, "headerShown", false, 3000)
            list.contentY = list.originY - list.topMargin
        }

        // As far down as the user can scroll, footer room included.
        function scrollToEnd() {
            list.contentY = list.originY + list.contentHeight + list.bottomMargin - list.height
        }

        function footer(name) {
            return findChild(refresh, name)
        }

        // A full page leaves loading possible: reaching the end asks for the next page and the
        // footer spins; a short page ends it with the "no more" mark, and the end stops asking.
        function test_footerFollowsThePages() {
            paged.refreshController.refresh()
            paged.respond(20)
            compare(paged.refreshController.footerState, RefreshController.Success)
            const before = paged.requests
            scrollToEnd()
            tryCompare(paged, "requests", before + 1)
            compare(paged.page, 2)
            compare(paged.refreshController.footerState, RefreshController.Loading)
            verify(footer("refreshFooter").visible)
            verify(footer("footerSpinner").visible)

            paged.respond(19)
            compare(paged.items.length, 39)
            compare(paged.refreshController.footerState, RefreshController.NoMore)
            scrollToEnd()
            tryVerify(() => footer("refreshFooter").visible)
            verify(footer("footerNoMore").visible)
            verify(!footer("footerSpinner").visible)
            // The last row stays above the footer.
            wait(50)
            compare(paged.requests, before + 1)
            compare(list.bottomMargin, refresh.footerHeight)
        }

        // A first page that does not fill the list leaves it at its end: the next page follows.
        function test_shortFirstPageAsksForMore() {
            paged.configure(2, true)
            paged.refreshController.refresh()
            const before = paged.requests
            paged.respond(2)
            tryCompare(paged, "requests", before + 1)
            compare(paged.page, 2)
            paged.respond(2)
            tryCompare(paged, "requests", before + 2)
            paged.respond(1)
            wait(50)
            compare(paged.requests, before + 2)
            compare(paged.refreshController.footerState, RefreshController.NoMore)
        }

        function test_listWithoutLoadMoreHasNoFooter() {
            paged.configure(20, false)
            paged.refreshController.refresh()
            paged.respond(20)
            const before = paged.requests
            scrollToEnd()
            wait(50)
            compare(paged.requests, before)
            verify(!footer("refreshFooter").visible)
            compare(list.bottomMargin, 0)
        }

        // Pulling past the trigger and letting go refreshes; the header stays a second after the
        // data arrived.
        function test_pullToRefreshAndTheHeaderLingers() {
            paged.refreshController.refresh()
            paged.respond(20)
            tryCompare(refresh, "headerShown", false, 3000)
            const before = paged.requests
            mousePress(list, 150, 20)
            for (let y = 30; y <= 330; y += 20)
                mouseMove(list, 150, y, 10, Qt.LeftButton)
            verify(refresh.pullDistance >= refresh.triggerDistance, "pulled " + refresh.pullDistance)
            mouseRelease(list, 150, 330)
            tryCompare(paged, "requests", before + 1)
            compare(paged.page, 1)
            verify(refresh.refreshing)
            verify(refresh.headerShown)

            paged.respond(20)
            verify(!refresh.refreshing)
            const finished = Date.now()
            verify(refresh.headerShown)
            wait(600)
            verify(refresh.headerShown, "still showing after 600 ms")
            tryCompare(refresh, "headerShown", false, 3000)
            verify(Date.now() - finished >= 900)
        }

        function test_shortPullDoesNotRefresh() {
            const before = paged.requests
            mousePress(list, 150, 20)
            mouseMove(list, 150, 40, 10, Qt.LeftButton)
            mouseMove(list, 150, 60, 10, Qt.LeftButton)
            mouseRelease(list, 150, 60)
            wait(100)
            compare(paged.requests, before)
        }
    }
}
