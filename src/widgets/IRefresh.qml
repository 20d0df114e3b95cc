pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core

// Wraps a list with the pull-to-refresh header and the load-more footer of a list controller
// (RefreshableMixin). Indicators only, no texts. Pulling the list down past the trigger and
// letting go refreshes; the header stays one second after the refresh finished. Reaching the end
// loads the next page while the controller offers more.
//
//   IRefresh {
//       controller: pageController.refreshController
//       flickable: list
//       ListView { id: list; anchors.fill: parent; model: pageController.items }
//   }
Item {
    id: root

    required property RefreshController controller
    required property Flickable flickable
    default property alias content: holder.data

    property real triggerDistance: 70
    property int headerHoldMs: 1000
    property real headerHeight: 50
    property real footerHeight: 50
    property color indicatorColor: Theme.accent

    readonly property bool refreshing: controller ? controller.refreshing : false
    readonly property bool headerShown: refreshing || holdTimer.running
    readonly property real pullDistance: flickable ? Math.max(0, -flickable.verticalOvershoot) : 0
    readonly property bool footerReserved: controller !== null && controller.loadMoreEnabled && controller.itemCount > 0
    readonly property int footerState: controller ? controller.footerState : RefreshController.Idle

    onRefreshingChanged: {
        if (!refreshing)
            holdTimer.restart()
    }

    function maybeLoadMore() {
        if (!root.footerReserved || !root.flickable || root.refreshing)
            return
        if (root.flickable.atYEnd)
            root.controller.loadMore()
    }

    Timer {
        id: holdTimer
        interval: root.headerHoldMs
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // Room for the indicators inside the list's own scrolling, so they never cover a row.
    Binding {
        target: root.flickable
        property: "topMargin"
        value: root.headerShown ? root.headerHeight : 0
        when: root.flickable !== null
    }
    Binding {
        target: root.flickable
        property: "bottomMargin"
        value: root.footerReserved ? root.footerHeight : 0
        when: root.flickable !== null
    }

    Connections {
        target: root.flickable
        function onDraggingVerticallyChanged() {
            if (!root.flickable.draggingVertically && root.pullDistance >= root.triggerDistance && !root.refreshing)
                root.controller.refresh()
        }
        function onAtYEndChanged() {
            root.maybeLoadMore()
        }
        function onContentHeightChanged() {
            Qt.callLater(root.maybeLoadMore)
        }
    }
    Connections {
        target: root.controller
        function onStateChanged() {
            // A page that did not fill the list leaves it at its end: ask for the next one.
            if (root.footerState === RefreshController.Success)
                Qt.callLater(root.maybeLoadMore)
        }
    }

    Item {
        id: header
        objectName: "refreshHeader"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.headerHeight
        height: root.headerHeight
        y: root.headerShown ? 0 : Math.min(root.pullDistance, root.triggerDistance) - height
        visible: root.headerShown || root.pullDistance > 0

        LoadingSpinner {
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: root.refreshing
            color: root.indicatorColor
        }

        // While pulling: an arrow that turns over once letting go would refresh. After the
        // refresh: a check mark for the second the header stays.
        Canvas {
            id: mark
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: !root.refreshing
            property bool done: holdTimer.running
            property bool armed: root.pullDistance >= root.triggerDistance
            rotation: !done && armed ? 180 : 0
            onDoneChanged: requestPaint()
            Behavior on rotation {
                NumberAnimation {
                    duration: 150
                }
            }
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = root.indicatorColor
                ctx.lineWidth = 2.5
                ctx.lineCap = "round"
                ctx.lineJoin = "round"
                ctx.beginPath()
                if (done) {
                    ctx.moveTo(5, 12); ctx.lineTo(10, 17); ctx.lineTo(19, 7)
                } else {
                    ctx.moveTo(12, 4); ctx.lineTo(12, 20)
                    ctx.moveTo(6, 14); ctx.lineTo(12, 20); ctx.lineTo(18, 14)
                }
                ctx.stroke()
            }
        }
    }

    Item {
        id: footer
        objectName: "refreshFooter"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.footerHeight
        visible: root.footerReserved && root.flickable !== null && root.flickable.atYEnd

        LoadingSpinner {
            objectName: "footerSpinner"
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: root.footerState === RefreshController.Loading
            color: root.indicatorColor
        }

        // The end of the list: a short rule with a dot.
        Row {
            objectName: "footerNoMore"
            anchors.centerIn: parent
            spacing: 8
            visible: root.footerState === RefreshController.NoMore
            Rectangle { width: 40; height: 1; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
            Rectangle { width: 4; height: 4; radius: 2; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
            Rectangle { width: 40; height: 1; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
