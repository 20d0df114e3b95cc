import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The floating window of a player that keeps playing while the viewer browses: 500 x 280 at its
// distance from the bottom-right corner, dragged anywhere inside the application window.
Item {
    id: pip

    // The controller whose video floats; null while nothing floats.
    property PlayerCoreController controller: null
    property bool hovered: hover.hovered
    property bool tappedOpen: false
    property bool dragging: false
    readonly property bool overlayShown: hovered || tappedOpen || dragging
    readonly property real maxRight: Math.max(0, parent.width - width)
    readonly property real maxBottom: Math.max(0, parent.height - height)
    readonly property real fromRight: Math.min(maxRight, Math.max(0, RootController.pipPosition.x))
    readonly property real fromBottom: Math.min(maxBottom, Math.max(0, RootController.pipPosition.y))

    objectName: "pictureInPicture"
    width: RootController.pipSize.width
    height: RootController.pipSize.height
    x: parent.width - width - fromRight
    y: parent.height - height - fromBottom
    visible: RootController.pipMode && controller !== null

    // A soft shadow 8 below the box: a few widening translucent outlines.
    Repeater {
        model: 5
        delegate: Rectangle {
            required property int index
            x: -index * 3
            y: 8 - index * 3
            width: pip.width + index * 6
            height: pip.height + index * 6
            radius: 12 + index * 3
            color: "transparent"
            border.width: 3
            border.color: Qt.rgba(0, 0, 0, 0.4 * (1 - index / 5) / 2)
        }
    }

    Rectangle {
        id: box
        anchors.fill: parent
        radius: 12
        color: "black"

        // Inset so the rounded corners stay black: Qt 6.4 has no rounded clip without a shader.
        VideoEngineItem {
            objectName: "pipPicture"
            anchors.fill: parent
            anchors.margins: 4
            engine: pip.visible && pip.controller ? pip.controller.player : null
        }
        PlainText {
            anchors.centerIn: parent
            visible: !pip.controller || !pip.controller.player
            text: qsTr("播放器加载失败")
            color: "white"
            font.pixelSize: 12
        }
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: pip.tappedOpen = !pip.tappedOpen }
    DragHandler {
        target: null
        property point last
        onActiveChanged: {
            pip.dragging = active
            last = centroid.scenePosition
        }
        onCentroidChanged: {
            if (!active)
                return
            const p = centroid.scenePosition
            // The position counts from the right and bottom edges.
            const right = Math.min(pip.maxRight, Math.max(0, pip.fromRight - (p.x - last.x)))
            const bottom = Math.min(pip.maxBottom, Math.max(0, pip.fromBottom - (p.y - last.y)))
            last = p
            RootController.updatePipPosition(Qt.point(right, bottom))
        }
    }

    Item {
        anchors.fill: parent
        opacity: pip.overlayShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 60
            radius: 12
            gradient: Gradient {
                GradientStop { position: 0; color: "#80000000" }
                GradientStop { position: 1; color: "#00000000" }
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 80
            radius: 12
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#80000000" }
            }
        }

        Rectangle {
            objectName: "pipClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            width: 28
            height: 28
            radius: 14
            color: "#99000000"
            SvgIcon {
                anchors.centerIn: parent
                width: 18
                height: 18
                source: "qrc:/assets/images/icon_system_close.png"
                color: "white"
            }
            TapHandler { onTapped: RootController.closePictureInPicture() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }

        Rectangle {
            objectName: "pipRestore"
            anchors.centerIn: parent
            width: restoreRow.implicitWidth + 32
            height: restoreRow.implicitHeight + 12
            radius: 15
            color: "#99000000"
            Row {
                id: restoreRow
                anchors.centerIn: parent
                spacing: 6
                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    source: "qrc:/assets/icons/ic_fullscreen.svg"
                    color: "white"
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("返回分页")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
            TapHandler { onTapped: RootController.restoreFromPictureInPicture() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }

        Row {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 12
            spacing: 16
            PipButton {
                source: "qrc:/assets/icons/ic_backward15.svg"
                onClicked: pip.controller.backward(15)
            }
            PipButton {
                objectName: "pipPlayPause"
                source: pip.controller && pip.controller.player && pip.controller.player.playing
                        ? "qrc:/assets/icons/ic_pause.svg" : "qrc:/assets/icons/ic_play.svg"
                onClicked: pip.controller.playOrPause()
            }
            PipButton {
                source: "qrc:/assets/icons/ic_forward15.svg"
                onClicked: pip.controller.forward(15)
            }
        }
    }
}
