pragma ComponentBehavior: Bound
import QtQuick

// A network picture cut to a circle (avatars), with a placeholder while it loads. The picture
// fills the circle like a cover: centred, cropped, never stretched.
Item {
    id: root

    property url source
    property real radius: 12
    // Shown until the picture is ready, and in its place when it cannot be loaded. An item
    // rather than a component: Qt 6.4's Loader cannot build components of bound files.
    property Item placeholder: ShimmerPlaceholder {
        radius: root.radius
    }
    readonly property int status: probe.status

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    // Loads the picture (through the same cache as every picture) and tells its natural size.
    Image {
        id: probe
        source: root.source
        visible: false
        asynchronous: true
        cache: true
        onStatusChanged: {
            if (status === Image.Ready) {
                canvas.loadImage(probe.source)
                // Already in the canvas's cache: no imageLoaded will follow.
                canvas.requestPaint()
            }
        }
    }

    Canvas {
        id: canvas
        objectName: "circleCanvas"
        anchors.fill: parent
        visible: probe.status === Image.Ready
        antialiasing: true

        onImageLoaded: requestPaint()
        onAvailableChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (probe.status !== Image.Ready || !isImageLoaded(probe.source))
                return
            const side = Math.min(width, height)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, side / 2, 0, 2 * Math.PI)
            ctx.closePath()
            ctx.clip()
            const w = probe.implicitWidth
            const h = probe.implicitHeight
            const scale = Math.max(width / w, height / h)
            const sw = width / scale
            const sh = height / scale
            ctx.drawImage(probe.source, (w - sw) / 2, (h - sh) / 2, sw, sh, 0, 0, width, height)
        }
    }

    function adoptPlaceholder() {
        if (!root.placeholder)
            return
        root.placeholder.parent = root
        root.placeholder.anchors.fill = root
        root.placeholder.visible = Qt.binding(() => root.status !== Image.Ready)
    }
    onPlaceholderChanged: adoptPlaceholder()
    Component.onCompleted: adoptPlaceholder()
}
