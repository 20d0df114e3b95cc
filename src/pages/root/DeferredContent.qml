import QtQuick
import Vesnor.Pages

// Something the root frame holds but the first frame does not show: a content page's view, or a layer
// that appears later (picture-in-picture, video fullscreen, dialogs). It is built at once when it is
// to be shown, otherwise once the first frame is out, incubated over the frames that follow. Showing
// it while it is still incubating finishes it at once, so it never appears empty; once built it
// stays, so coming back to a page finds it as it was left.
//
// A content page keeps its page object in the frame (built with it, registering its controller) and
// puts its view here; the page's own visibility tells when it is shown. A layer says when it is shown.
// Name the view by its file (source), not as an inline component: a file named here is only read when
// it is built, so its types are not loaded with the root frame either.
Loader {
    id: content

    // The root frame's stack hides every page but the current one.
    property bool shown: parent !== null && parent.visible
    readonly property bool due: shown || RootController.firstFrameDrawn

    // Builds it now if it is not yet there (or finishes its incubation), for a caller that needs it.
    function ensure() {
        content.asynchronous = false
        content.active = true
        return content.item
    }

    anchors.fill: parent
    asynchronous: !shown
    active: false

    onDueChanged: if (due) active = true
    Component.onCompleted: if (due) active = true
}
