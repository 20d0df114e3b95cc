import QtQuick
import Vesnor.Pages

// Content page of the root frame. Its view (AccountContent.qml) is built when the page is first shown
// or after the first frame; AccountController picks the tab and reloads the profile on each visit.
Item {
    objectName: "account"

    DeferredContent {
        source: "AccountContent.qml"
    }
}
