import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The hot words turning inside the empty search box: each new word slides up into the 40-pixel line
// (280 ms, linear) while the previous one leaves. It takes no clicks: they reach the field below.
// While the window is being resized the words change without sliding.
Item {
    id: rotation

    height: 40
    clip: true

    function show(word) {
        slide.stop()
        previous.text = current.text
        current.text = word
        if (previous.text.length > 0 && rotation.visible && !ToolBarController.isResizingWindow)
            slide.start()
        else
            column.y = -40
    }

    Column {
        id: column
        width: parent.width
        y: -40

        component Word: PlainText {
            width: column.width
            height: 40
            verticalAlignment: Text.AlignVCenter
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            elide: Text.ElideRight
        }

        Word { id: previous }
        Word { id: current; objectName: "hotWordShown" }
    }

    NumberAnimation {
        id: slide
        target: column
        property: "y"
        from: 0
        to: -40
        duration: 280
        easing.type: Easing.Linear
    }

    Connections {
        target: ToolBarController
        function onHotIndexChanged() { rotation.show(ToolBarController.currentHotWord) }
        // A slide under way stands still while the window is being resized.
        function onIsResizingWindowChanged() { slide.paused = slide.running && ToolBarController.isResizingWindow }
    }
    Component.onCompleted: show(ToolBarController.currentHotWord)
}
