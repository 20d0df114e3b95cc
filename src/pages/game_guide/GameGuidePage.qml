import QtQuick
import Vesnor.Pages

// Content page of the root frame: a game channel's guide. Its view (GameGuideContent.qml) is built
// when the page is first shown or after the first frame.
Item {
    objectName: "game_guide"

    DeferredContent {
        source: "GameGuideContent.qml"
    }
}
