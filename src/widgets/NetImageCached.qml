pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Widgets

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

    // The picture as the providers name it, and the size it is decoded at.
    readonly property string pictureId: {
        const address = root.source.toString()
        if (address === "")
            return ""
        return (root.fillMode === Image.PreserveAspectFit ? "fit" : "crop") + "/" + encodeURIComponent(address)
    }
    readonly property bool sized: root.width > 0 && root.height > 0
    readonly property int pictureWidth: sized ? Math.ceil(root.width * Screen.devicePixelRatio) : 0
    readonly property int pictureHeight: sized ? Math.ceil(root.height * Screen.devicePixelRatio) : 0
    // A picture memory holds at this size is drawn in the next frame, without loading or fading;
    // should it be gone by the time it is asked for, it is loaded as any other.
    property string missedInMemory: ""
    property bool inMemory: false

    // Chosen in one step, in this order: a picture given at once is read as soon as its address
    // is set, so its size and the way it is read come first.
    function choose() {
        const memory = pictureId !== "" && missedInMemory !== pictureId
                       && NetImageMemory.has(pictureId, pictureWidth, pictureHeight)
        image.sourceSize = sized ? Qt.size(pictureWidth, pictureHeight) : undefined
        image.asynchronous = !memory
        inMemory = memory
        image.source = pictureId === "" ? ""
                     : memory ? "image://netmem/" + pictureWidth + "x" + pictureHeight + "/" + pictureId
                     : "image://net/" + pictureId
    }
    onPictureIdChanged: choose()
    onPictureWidthChanged: choose()
    onPictureHeightChanged: choose()
    onMissedInMemoryChanged: choose()

    Image {
        id: image
        objectName: "netImage"
        anchors.fill: parent
        // Through the decoded-picture cache (NetworkImageProvider): a picture shown again is not
        // decoded again. Its address, size and way of reading are chosen by choose().
        fillMode: root.fillMode
        asynchronous: true
        cache: true
        smooth: true
        onStatusChanged: if (status === Image.Error && root.inMemory) root.missedInMemory = root.pictureId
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
    Component.onCompleted: {
        adoptPlaceholder()
        choose()
    }
}
