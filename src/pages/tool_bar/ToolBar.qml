pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The strip across the top: it moves the window, goes back and forward through the visited pages,
// holds the search box with its rotating hot words and the viewer's shortcuts, and carries the window
// buttons. Its drop-downs hang in the window's top layer (ToolBarOverlays), placed by the x values below.
Rectangle {
    id: bar

    required property Window window

    // Where the drop-downs hang from, in the strip's coordinates (the strip sits at the window's top left).
    readonly property real searchBoxX: row.x + searchBox.x
    readonly property real profileButtonX: row.x + shortcuts.x + profileButton.x
    readonly property real menuButtonX: systemButtons.x + menuButton.x
    readonly property Item searchField: field
    readonly property bool searchFocused: field.activeFocus

    color: "#FF1F1F1F"

    // Dragging anywhere on the strip moves the window; the move starts on the first movement so a
    // double click can still maximise.
    MouseArea {
        id: dragArea
        anchors.fill: parent
        property point pressedAt
        property bool moving: false
        onPressed: mouse => { pressedAt = Qt.point(mouse.x, mouse.y); moving = false }
        onPositionChanged: mouse => {
            if (!moving && pressed && (Math.abs(mouse.x - pressedAt.x) > 2 || Math.abs(mouse.y - pressedAt.y) > 2)) {
                moving = true
                bar.window.startSystemMove()
            }
        }
        onDoubleClicked: FullscreenService.toggleMaximized()
    }

    // Both the resizing steps and the end of a resize freeze the hot-word rotation for a moment.
    Connections {
        target: bar.window
        function onWidthChanged() { ToolBarController.onWindowResized() }
        function onHeightChanged() { ToolBarController.onWindowResized() }
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: systemButtons.left
        anchors.rightMargin: 52
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Image {
            id: logo
            objectName: "logo"
            Layout.preferredHeight: 40
            Layout.preferredWidth: implicitWidth > 0 ? implicitWidth * 40 / implicitHeight : 120
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/icon_logo_name_win.png"
            mipmap: true
            TapHandler { onTapped: ToolBarController.onAppIcon() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }

        Item { Layout.preferredWidth: 140 }

        component ArrowButton: Image {
            id: arrow
            required property bool enabledState
            signal activated()
            Layout.preferredWidth: 25
            Layout.preferredHeight: 25
            sourceSize: Qt.size(50, 50)
            opacity: enabledState ? 1.0 : 0.5
            TapHandler { onTapped: arrow.activated() }
            HoverHandler { cursorShape: arrow.enabledState ? Qt.PointingHandCursor : Qt.ArrowCursor }
        }

        ArrowButton {
            objectName: "backButton"
            source: "qrc:/assets/icons/ic_arrow_back.svg"
            enabledState: RootController.canPrevious
            onActivated: RootController.onPrevious()
        }
        Item { Layout.preferredWidth: 10 }
        ArrowButton {
            objectName: "forwardButton"
            source: "qrc:/assets/icons/ic_arrow_forward.svg"
            enabledState: RootController.canNext
            onActivated: RootController.onNext()
        }

        Item { Layout.preferredWidth: 24 }

        // The search box: typed text, the hot word as hint while it is in use, the rotation while not.
        Rectangle {
            id: searchBox
            objectName: "searchBox"
            Layout.fillWidth: true
            Layout.minimumWidth: 100
            Layout.maximumWidth: 340
            Layout.preferredWidth: 340
            Layout.preferredHeight: 40
            radius: 20
            color: "#80666666"

            TextInput {
                id: field
                objectName: "searchField"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: searchIcon.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                color: "white"
                selectionColor: Theme.accent
                selectedTextColor: "black"
                cursorDelegate: Rectangle { width: 1; color: "white"; visible: field.cursorVisible }
                font.family: Theme.fontFamily
                font.pixelSize: 14
                selectByMouse: true
                onTextEdited: ToolBarController.searchText = text
                onAccepted: ToolBarController.onSearch()
                onActiveFocusChanged: ToolBarController.onSearchFocusChanged(activeFocus)

                PlainText {
                    objectName: "searchHint"
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: field.text.length === 0 && !ToolBarController.showInnerSearch
                    text: ToolBarController.currentHotWord
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }
            }

            Connections {
                target: ToolBarController
                function onSearchTextChanged() {
                    if (field.text !== ToolBarController.searchText)
                        field.text = ToolBarController.searchText
                }
                function onUnfocusRequested() { field.focus = false }
            }

            HotWordRotation {
                objectName: "hotWordRotation"
                anchors.left: field.left
                anchors.right: field.right
                anchors.verticalCenter: parent.verticalCenter
                visible: ToolBarController.showInnerSearch && field.text.length === 0
            }

            SvgIcon {
                id: searchIcon
                objectName: "searchIcon"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                source: "qrc:/assets/icons/ic_search.svg"
                color: Theme.textSecondary
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: ToolBarController.onSearch() }
            }
        }


        Item { Layout.fillWidth: true }

        // The viewer's shortcuts.
        Row {
            id: shortcuts
            objectName: "shortcuts"
            Layout.maximumWidth: 280
            Layout.alignment: Qt.AlignVCenter
            spacing: 6

            component Shortcut: Rectangle {
                id: shortcut
                required property url icon
                required property string label
                signal activated()
                width: 44
                height: 44
                radius: 22
                color: hoverIcon.hovered ? "#14FFFFFF" : "transparent"
                HoverSvgIconLabelAnimation {
                    id: hoverIcon
                    anchors.fill: parent
                    source: shortcut.icon
                    label: shortcut.label
                    iconSize: 24
                    color: Theme.textSecondary
                    onClicked: shortcut.activated()
                }
            }

            Shortcut {
                objectName: "inviteButton"
                visible: ToolBarController.inviteOffered
                icon: "qrc:/assets/icons/ic_invite_outlined.svg"
                label: qsTr("邀请好友")
                onActivated: ToolBarController.onInvite()
            }
            Shortcut {
                objectName: "historyButton"
                icon: "qrc:/assets/icons/ic_history_outlined.svg"
                label: qsTr("看过")
                onActivated: ToolBarController.onHistory()
            }
            Shortcut {
                objectName: "collectionButton"
                icon: "qrc:/assets/icons/ic_collection_outlined.svg"
                label: qsTr("收藏")
                onActivated: ToolBarController.onCollection()
            }
            Rectangle {
                id: profileButton
                objectName: "profileButton"
                width: 44
                height: 44
                radius: 22
                color: profileHover.hovered ? "#14FFFFFF" : "transparent"
                readonly property string picture: UserStore.isUser ? (UserStore.userInfo.pic || "") : ""

                CircleNetworkImage {
                    anchors.centerIn: parent
                    visible: UserStore.isUser
                    radius: 12
                    source: profileButton.picture
                }
                SvgIcon {
                    anchors.centerIn: parent
                    visible: !UserStore.isUser
                    width: 24
                    height: 24
                    source: "qrc:/assets/icons/ic_person_outlined.svg"
                    color: Theme.textSecondary
                }
                HoverHandler {
                    id: profileHover
                    cursorShape: Qt.PointingHandCursor
                    onHoveredChanged: ToolBarController.onProfileButtonHovered(hovered)
                }
                TapHandler { onTapped: ToolBarController.onProfileIcon() }
            }
            Shortcut {
                objectName: "directButton"
                visible: ToolBarController.directUrl.length > 0
                icon: "qrc:/assets/icons/ic_direct_home_outlined.svg"
                label: qsTr("回家的路")
                onActivated: ToolBarController.onDirectTap()
            }
        }
    }

    Row {
        id: systemButtons
        anchors.right: parent.right
        anchors.rightMargin: 30
        anchors.verticalCenter: parent.verticalCenter
        spacing: 24

        component SystemButton: Image {
            id: button
            property string tip: ""
            signal activated()
            height: 24
            width: 24
            sourceSize: Qt.size(48, 48)
            opacity: hover.hovered ? 1.0 : 0.85
            HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: button.activated() }
            Loader {
                active: button.tip.length > 0 && hover.hovered
                source: "ToolBarTip.qml"
                onLoaded: {
                    item.parent = button
                    item.text = Qt.binding(() => button.tip)
                }
            }
        }

        SystemButton {
            id: menuButton
            objectName: "menuButton"
            source: "qrc:/assets/images/icon_system_menu.png"
            onActivated: ToolBarController.showMenu()
            HoverHandler {
                onHoveredChanged: ToolBarController.onMenuButtonHovered(hovered)
            }
        }
        SystemButton {
            objectName: "miniButton"
            source: "qrc:/assets/images/icon_system_mini.png"
            tip: qsTr("最小化")
            onActivated: ToolBarController.onMini()
        }
        SystemButton {
            objectName: "fullScreenButton"
            source: "qrc:/assets/images/icon_system_max.png"
            tip: ToolBarController.isFullScreen ? qsTr("还原") : qsTr("最大化")
            onActivated: ToolBarController.onFullScreen()
        }
        SystemButton {
            objectName: "closeButton"
            source: "qrc:/assets/images/icon_system_close.png"
            onActivated: ToolBarController.onCloseApp()
        }
    }

    Connections {
        target: ToolBarController
        function onCloseRequested() { bar.window.close() }
    }
}
