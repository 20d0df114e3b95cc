import QtQuick
import QtQuick.Window
import Vesnor.Core

// The ad pop-up over the whole window while AdAlert is open: a dimmed barrier that takes every press
// (a tap beside the picture does not close it) and, in the middle, the picture with its tool bar.
// Built anew for each opening, so the size and the countdown start over. (Not a bound file: Qt
// 6.4's Loader cannot build bound components.)
//
// The dialog has 0.65 of the window each way (within bounds) until its picture has loaded; then,
// once, the picture's own size scaled into the window (AdAlert.dialogSize). A picture that never
// loads leaves the first size.
Item {
    id: adLayer
    objectName: "adAlertLayer"

    visible: AdAlert.isOpen

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: "#80000000"
    }

    Loader {
        id: opening
        anchors.fill: parent
        active: AdAlert.isOpen
        sourceComponent: dialogComponent
    }

    // A pop-up that follows another at once (closed and opened in one turn) still gets a fresh
    // dialog.
    Connections {
        target: AdAlert
        function onIsOpenChanged() {
            opening.active = false
            opening.active = AdAlert.isOpen
        }
    }

    Component {
        id: dialogComponent

        Item {
            id: content

            // The opening this dialog belongs to: a late signal of an earlier one changes nothing.
            property int generation: -1
            property bool sized: false
            property size loadedSize
            readonly property size shownSize: sized ? loadedSize : AdAlert.preloadSize(adLayer.width, adLayer.height)
            readonly property string pictureSource: AdAlert.picture === ""
                                                    ? "" : "image://net/fit/" + encodeURIComponent(AdAlert.picture)

            function end(how: string) {
                if (!AdAlert.isOpen || AdAlert.generation !== content.generation)
                    return
                if (how === "tap")
                    AdAlert.tapPicture()
                else if (how === "adFree")
                    AdAlert.chooseAdFree()
                else
                    AdAlert.close()
            }

            Component.onCompleted: content.generation = AdAlert.generation

            Item {
                id: dialog
                objectName: "adAlertDialog"
                anchors.centerIn: parent
                width: content.shownSize.width
                height: content.shownSize.height

                ShimmerPlaceholder {
                    anchors.fill: parent
                    radius: 12
                    visible: probe.status !== Image.Ready
                }

                // The picture at its own size: tells the dialog's size and feeds the canvas.
                Image {
                    id: probe
                    visible: false
                    asynchronous: true
                    cache: true
                    source: content.pictureSource
                    onStatusChanged: {
                        if (status !== Image.Ready || content.sized)
                            return
                        const ratio = Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
                        const w = sourceSize.width / ratio
                        const h = sourceSize.height / ratio
                        // A picture without a size keeps the first size, as one that never loads.
                        if (w <= 0 || h <= 0)
                            return
                        content.loadedSize = AdAlert.loadedSize(adLayer.width, adLayer.height, w, h)
                        content.sized = true
                        picture.loadImage(probe.source)
                        picture.requestPaint()
                    }
                }

                // Rounded corners need a drawn clip in Qt 6.4 (no shader tools).
                Canvas {
                    id: picture
                    objectName: "adAlertPicture"
                    anchors.fill: parent
                    visible: probe.status === Image.Ready
                    antialiasing: true

                    onImageLoaded: requestPaint()
                    onAvailableChanged: requestPaint()
                    onWidthChanged: requestPaint()
                    onHeightChanged: requestPaint()
                    onVisibleChanged: requestPaint()

                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        if (probe.status !== Image.Ready || !isImageLoaded(probe.source))
                            return
                        const w = probe.sourceSize.width
                        const h = probe.sourceSize.height
                        const scale = Math.min(width / w, height / h)
                        const dw = w * scale
                        const dh = h * scale
                        const dx = (width - dw) / 2
                        const dy = (height - dh) / 2
                        const r = Math.min(12, dw / 2, dh / 2)
                        ctx.beginPath()
                        ctx.roundedRect(dx, dy, dw, dh, r, r)
                        ctx.closePath()
                        ctx.clip()
                        ctx.drawImage(probe.source, dx, dy, dw, dh)
                    }

                    TapHandler {
                        onTapped: content.end("tap")
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }

                AdToolbar {
                    objectName: "adAlertToolbar"
                    anchors.top: parent.top
                    anchors.topMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 30
                    countDownTime: AdAlert.countDownTime
                    showClose: true
                    onAdFree: content.end("adFree")
                    onFinished: content.end("close")
                }
            }
        }
    }
}
