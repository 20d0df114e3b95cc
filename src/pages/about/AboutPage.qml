import QtQuick
import Vesnor.Pages

// Content page of the root frame, opened from the tool bar's menu. Its view (AboutContent.qml) is
// built when the page is first shown or after the first frame.
Item {
    objectName: "about"

    DeferredContent {
        source: "AboutContent.qml"
    }
}
