import QtQuick
import Vesnor.Core

// Reports a list's scroll position to its controller (ScrollLoadMoreMixin), which loads the next
// page near the end. After a page arrived the controller asks for the next drawn frame: the
// watcher reports the new layout then, so a page that does not fill the view loads the next one.
Item {
    id: root

    required property Flickable flickable
    required property ScrollPosition position

    function report() {
        if (!root.flickable || !root.position)
            return
        const top = root.flickable.originY - root.flickable.topMargin
        const bottom = root.flickable.originY + root.flickable.contentHeight + root.flickable.bottomMargin - root.flickable.height
        root.position.update(root.flickable.contentY - top, Math.max(0, bottom - top))
    }

    Connections {
        target: root.flickable
        function onContentYChanged() {
            root.report()
        }
        function onContentHeightChanged() {
            root.report()
        }
        function onHeightChanged() {
            root.report()
        }
    }

    Connections {
        target: root.position
        function onFrameWantedChanged() {
            if (root.position.frameWanted && root.Window.window)
                root.Window.window.update()
        }
    }
    Connections {
        target: root.Window.window
        enabled: root.position !== null && root.position.frameWanted
        function onFrameSwapped() {
            root.report()
            root.position.frameDrawn()
        }
    }

    Component.onCompleted: {
        position.attachView()
        report()
    }
    Component.onDestruction: position.releaseView()
}
