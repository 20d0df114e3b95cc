pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Vesnor.Pages

// The strip across the top: it moves the window, goes back and forward through the visited pages and
// carries the window buttons.
Rectangle {
    id: bar

    required property Window window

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

    Image {
        id: logo
        objectName: "logo"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        height: 40
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/icon_logo_name_win.png"
        mipmap: true
        TapHandler { onTapped: ToolBarController.onAppIcon() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    Row {
        id: history
        anchors.left: logo.right
        anchors.leftMargin: 140
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        component ArrowButton: Image {
            id: arrow
            required property bool enabledState
            signal activated()
            width: 25
            height: 25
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
        ArrowButton {
            objectName: "forwardButton"
            source: "qrc:/assets/icons/ic_arrow_forward.svg"
            enabledState: RootController.canNext
            onActivated: RootController.onNext()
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
            onActivated: ToolBarController.showOverlay(OverlayType.menu)
            HoverHandler {
                onHoveredChanged: hovered ? ToolBarController.showOverlay(OverlayType.menu)
                                          : ToolBarController.hideOverlayWithDelay(OverlayType.menu)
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

    // The menu drop-down hangs below the strip, 70 pixels left of the menu button.
    MenuDropdown {
        parent: bar.parent
        z: 100
        visible: ToolBarController.menuShown
        x: menuButton.mapToItem(bar, 0, 0).x - 70
        y: 61
    }
}
