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

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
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

    // The short-drama flyout floats over the content, top-aligned with its row in the side bar.
    SideBarFlyout {
        z: 100
        x: frameRow.x + sideBar.x + sideBar.width
        y: frameRow.y + sideBar.y + sideBar.expandableRowY
        onHoveredChanged: sideBar.flyoutHovered = hovered
    }

    // A player that keeps playing while the viewer browses. 0 is PipSource.videoPlayer; the
    // short-drama player floats the same way once it exists.
    PictureInPicture {
        z: 150
        controller: RootController.pipMode && RootController.pipSource === 0 ? VideoPlayerController : null
    }

    // Video fullscreen: the player's video alone over the whole window, with the fullscreen controls.
    VideoFullscreenLayer {
        anchors.fill: parent
        z: 250
    }

    // Dialogs and messages sit above the frame.
    LanguagePage {
        id: languageDialog
        objectName: "languageDialog"
    }

    Connections {
        target: ToolBarController
        function onLanguageDialogRequested() { languageDialog.show() }
    }

    AlertHost {
        anchors.fill: parent
        z: 200
    }

    LoadingOverlay {
        anchors.fill: parent
        z: 300
    }
}
