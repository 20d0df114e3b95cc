pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The root frame: the tool bar across the top, the side bar on the left and one of twelve content
// pages, all kept alive so that coming back to a page finds it as it was left.
Rectangle {
    id: page

    required property Window window

    color: "#FF121212"

    // A dialog or a blocking message is open. Its barrier takes the press, but Qt still offers the
    // press to the tap handlers of every item under it, so what lies under a dialog is switched off
    // while it is open: a tap on a dialog's button never also reaches the page beneath.
    readonly property bool modalOpen: AuthPage.isOpen || AlertCenter.openCount > 0 || InviteQrAlert.isOpen
                                      || FeedbackPage.isOpen || AdAlert.isOpen || LanguageController.isOpen
                                      || UpdateInfoAlert.isOpen || UpdateDownloadAlert.isOpen
                                      || (Loading.visible && !Loading.userInteractions)
    // The dialogs drawn above the video fullscreen layer.
    readonly property bool modalOverFullscreen: AuthPage.isOpen || AdAlert.isOpen || UpdateInfoAlert.isOpen
                                                || UpdateDownloadAlert.isOpen
                                                || (Loading.visible && !Loading.userInteractions)

    ColumnLayout {
        objectName: "frameColumn"
        anchors.fill: parent
        spacing: 0
        enabled: !page.modalOpen

        ToolBar {
            id: toolBar
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            window: page.window
        }

        RowLayout {
            id: frameRow
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            SideBar {
                id: sideBar
                Layout.preferredWidth: 160
                Layout.fillHeight: true
            }

            StackLayout {
                objectName: "contentPages"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: RootController.currentIndex

                DiscoverPage {}
                CategoryPage {}
                VideoPlayerPage {}
                ShortPlayerPage {}
                ShortVodOverviewPage {}
                OneGamePage {}
                GameGuidePage {}
                AccountPage {}
                InvitePage {}
                SearchResultPage {}
                AboutPage {}
                RankPage {}
            }
        }
    }

    // The tool bar's drop-downs, above the frame and the floating player, below dialogs and messages.
    ToolBarOverlays {
        id: toolBarOverlays
        anchors.fill: parent
        z: 190
        toolBar: toolBar
    }

    // While the search box has the keys, a press anywhere else (but on its drop-down) takes them away;
    // the press itself goes on to what is under it.
    MouseArea {
        anchors.fill: parent
        z: 195
        enabled: toolBar.searchFocused
        onPressed: mouse => {
            mouse.accepted = false
            const field = toolBar.searchField
            const inField = field.contains(field.mapFromItem(page, mouse.x, mouse.y))
            const dropdown = toolBarOverlays.childAt(mouse.x, mouse.y)
            if (!inField && !(dropdown && dropdown.visible))
                field.focus = false
        }
    }

    // The layers below show nothing at start: they are built after the first frame, or at once when
    // they are to be shown before that.

    // The short-drama flyout floats over the content, top-aligned with its row in the side bar.
    DeferredContent {
        id: flyout
        anchors.fill: undefined
        z: 100
        x: frameRow.x + sideBar.x + sideBar.width
        y: frameRow.y + sideBar.y + sideBar.expandableRowY
        enabled: !page.modalOpen
        shown: SideBarController.flyoutPresent
        source: "../side_bar/SideBarFlyout.qml"
    }
    Connections {
        target: flyout.item
        function onHoveredChanged() { sideBar.flyoutHovered = flyout.item.hovered }
    }

    // A player that keeps playing while the viewer browses.
    DeferredContent {
        z: 150
        enabled: !page.modalOpen
        shown: RootController.pipMode
        source: "PictureInPictureLayer.qml"
    }

    // Video fullscreen: the player's video alone over the whole window, with the fullscreen controls.
    DeferredContent {
        z: 250
        enabled: !page.modalOverFullscreen
        shown: FullscreenService.isVideoFullscreen
        source: "VideoFullscreenLayer.qml"
    }

    // Dialogs and messages sit above the frame.
    DeferredContent {
        id: languageDialog
        anchors.fill: undefined
        shown: false
        source: "../language/LanguagePage.qml"
    }

    Connections {
        target: ToolBarController
        function onLanguageDialogRequested() { languageDialog.ensure().show() }
    }

    // The invitation share dialog.
    DeferredContent {
        z: 180
        shown: InviteQrAlert.isOpen
        source: "../invite/InviteQrAlert.qml"
    }

    // The feedback dialog.
    DeferredContent {
        z: 185
        shown: FeedbackPage.isOpen
        source: "../feedback/FeedbackDialog.qml"
    }

    // Alerts asked for before the host is built appear as soon as it is.
    DeferredContent {
        z: 200
        shown: AlertCenter.openCount > 0
        source: "qrc:/qt/qml/Vesnor/Widgets/AlertHost.qml"
    }

    // The ad pop-ups (start-up and player page), above the video fullscreen layer and below the
    // sign-in dialog.
    DeferredContent {
        z: 255
        shown: AdAlert.isOpen
        source: "qrc:/qt/qml/Vesnor/Widgets/AdAlertHost.qml"
    }

    // The sign-in dialog, above everything but the loading overlay and its messages.
    DeferredContent {
        z: 260
        shown: AuthPage.isOpen
        source: "../auth/AuthDialog.qml"
    }

    // The update dialogs, above every other dialog but below the messages (the about page's
    // "目前为最新版本" and the download's outcome show over them).
    DeferredContent {
        z: 270
        shown: UpdateInfoAlert.isOpen
        source: "../update/UpdateInfoDialog.qml"
    }
    DeferredContent {
        z: 271
        shown: UpdateDownloadAlert.isOpen
        source: "../update/UpdateDownloadDialog.qml"
    }

    DeferredContent {
        z: 300
        shown: Loading.visible
        source: "qrc:/qt/qml/Vesnor/Widgets/LoadingOverlay.qml"
    }
}
