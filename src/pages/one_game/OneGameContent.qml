import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The web game: the address the side bar picked, shown in the in-app web view under a thin
// progress line; without a usable address (or without a web-view runtime) a centred message.
Rectangle {
    id: content
    objectName: "oneGameContent"
    color: Theme.page

    readonly property bool hasAddress: OneGameController.url !== ""
    readonly property bool showsWeb: hasAddress && WebViewService.runtimeAvailable
    // The web engine is heavy: it loads with the first game shown and then stays for the next ones.
    property bool webWanted: false

    function wantWebWhenShown() {
        if (showsWeb && visible)
            webWanted = true
    }
    onShowsWebChanged: wantWebWhenShown()
    onVisibleChanged: wantWebWhenShown()
    Component.onCompleted: wantWebWhenShown()

    Loader {
        id: web
        objectName: "oneGameWebLoader"
        anchors.fill: parent
        anchors.topMargin: 2
        active: content.webWanted
        visible: content.showsWeb
        source: "OneGameWebView.qml"
    }

    PlainText {
        objectName: "oneGameMessage"
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 800)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: !content.showsWeb && text !== ""
        text: OneGameController.errorMessage !== "" ? OneGameController.errorMessage
              : content.hasAddress ? qsTr("无法显示网页") : ""
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    // While the address is awaited, and while the game page loads (then showing how far it got).
    Rectangle {
        id: progress
        objectName: "oneGameProgress"
        readonly property bool pageLoading: content.showsWeb && web.status !== Loader.Null
                                            && (web.status !== Loader.Ready || web.item.loading)
        readonly property real fraction: OneGameController.loading ? 1
                                         : web.status === Loader.Ready ? Math.max(0.1, web.item.loadProgress / 100) : 0.1
        x: 0
        y: 0
        z: 1
        height: 2
        width: parent.width * fraction
        visible: OneGameController.loading || pageLoading
        color: Theme.accent

        Behavior on width {
            NumberAnimation {
                duration: 200
            }
        }
    }
}
