pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The account page's view: the profile header with the tab row over its lower edge, the selected
// tab's page, and the copyright footer when there is one.
Rectangle {
    id: page
    objectName: "accountContent"
    color: Theme.page

    // The tabs shown now (AccountTab values).
    readonly property var tabs: [
        { tab: 0, label: qsTr("观看记录") },
        { tab: 1, label: qsTr("收藏夹") },
        { tab: 2, label: qsTr("求片") },
        { tab: 3, label: qsTr("消息") },
        { tab: 4, label: qsTr("设置") }
    ]

    ProfileHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        onLoginRequested: AccountController.onLogin()
        onLogoutRequested: AccountController.onLogout()
    }

    Row {
        id: tabRow
        objectName: "accountTabs"
        x: 25
        y: header.height - height
        height: 42
        Repeater {
            model: page.tabs
            delegate: Item {
                id: tabItem
                required property var modelData
                readonly property bool selected: AccountController.currentTab === modelData.tab
                objectName: "accountTab" + modelData.tab
                width: 158
                height: 42
                PlainText {
                    anchors.centerIn: parent
                    text: tabItem.modelData.label
                    color: tabItem.selected ? Theme.accent : tabHover.hovered ? "white" : Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: tabItem.selected ? Font.Medium : Font.Normal
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 3
                    radius: 1.5
                    color: Theme.accent
                    visible: tabItem.selected
                }
                HoverHandler { id: tabHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: AccountController.onSelectTab(tabItem.modelData.tab) }
            }
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 25
        anchors.rightMargin: 25

        Loader {
            objectName: "accountHistoryTab"
            anchors.fill: parent
            visible: AccountController.currentTab === 0
            source: "../history/HistoryPage.qml"
        }
        // The favourites page is built the first time its tab opens.
        Loader {
            objectName: "accountCollectionTab"
            anchors.fill: parent
            visible: AccountController.currentTab === 1
            active: visible || status === Loader.Ready
            source: "../collection/CollectionPage.qml"
        }
        Loader {
            objectName: "accountMovieSeekTab"
            anchors.fill: parent
            visible: AccountController.currentTab === 2
            active: visible || status === Loader.Ready
            source: "../movie_seek/MovieSeekPage.qml"
        }
        Loader {
            objectName: "accountMessageTab"
            anchors.fill: parent
            visible: AccountController.currentTab === 3
            active: visible || status === Loader.Ready
            source: "../message/MessagePage.qml"
        }
        // The settings page, built the first time its tab opens.
        Loader {
            objectName: "accountSettingsTab"
            anchors.fill: parent
            visible: AccountController.currentTab === 4
            active: visible || status === Loader.Ready
            source: "../setting/SettingPage.qml"
        }
    }

    Item {
        id: footer
        objectName: "accountFooter"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        visible: AccountController.footer.length > 0
        height: visible ? Math.min(130, footerText.implicitHeight + 24) : 0
        clip: true
        PlainText {
            id: footerText
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: parent.width - 50
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AccountController.footer
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
}
