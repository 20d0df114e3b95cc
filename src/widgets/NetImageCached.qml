pragma ComponentBehavior: Bound
import QtQuick

// A network picture through the engine's cached network access (see NetworkImageFactory) and its
// decoded-picture cache (NetworkImageProvider), with a placeholder while it loads or when it cannot be
// loaded. Decoded at the size shown, not at the file's size.
Item {
    id: root

    property url source
    property int fillMode: Image.PreserveAspectCrop
    // Shown until the picture is ready, and in its place when it cannot be loaded. An item
    // rather than a component: Qt 6.4's Loader cannot build components of bound files.
    property Item placeholder: ShimmerPlaceholder {}
    readonly property int status: image.status

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight


    Image {
        id: image
        objectName: "netImage"
        anchors.fill: parent
        // Through the decoded-picture cache (NetworkImageProvider): a picture shown again is not
        // decoded again.
        source: {
            const address = root.source.toString()
            if (address === "")
                return ""
            const mode = root.fillMode === Image.PreserveAspectFit ? "fit" : "crop"
            return "image://net/" + mode + "/" + encodeURIComponent(address)
        }
        fillMode: root.fillMode
        asynchronous: true
        cache: true
        smooth: true
        sourceSize: root.width > 0 && root.height > 0 ? Qt.size(Math.ceil(root.width * Screen.devicePixelRatio), Math.ceil(root.height * Screen.devicePixelRatio)) : undefined
        opacity: status === Image.Ready ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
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
