import QtQuick
import Vesnor.Pages

// Content page of the root frame: one web game. Its view (OneGameContent.qml) is built when the
// page is first shown or after the first frame; the web engine itself only when a game is shown.
Item {
    objectName: "one_game"

    DeferredContent {
        source: "OneGameContent.qml"
    }
}
