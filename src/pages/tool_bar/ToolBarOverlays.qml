pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages

// The tool bar's drop-downs, in the window's top layer above the pages, the side bar and the floating
// player. Each is built the first time it is shown and then kept; it hangs 61 pixels from the top.
Item {
    id: layer

    required property Item toolBar

    component Dropdown: Loader {
        required property bool shown
        active: false
        visible: shown
        y: 61
        onShownChanged: if (shown) active = true
    }

    Dropdown {
        objectName: "searchDropdown"
        shown: ToolBarController.searchShown
        x: layer.toolBar.searchBoxX + 20
        source: "SearchDropdown.qml"
    }
    Dropdown {
        objectName: "profileCard"
        shown: ToolBarController.profileShown
        x: layer.toolBar.profileButtonX - 130
        source: "ProfileCard.qml"
    }
    Dropdown {
        objectName: "menuDropdown"
        shown: ToolBarController.menuShown
        x: layer.toolBar.menuButtonX - 70
        source: "MenuDropdown.qml"
    }
}
