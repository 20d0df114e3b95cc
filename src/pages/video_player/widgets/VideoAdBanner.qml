import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The banner under the action row: the account's banner picture at the full width and a tenth of
// it high; a tap opens its page. Without a banner it takes no space.
Item {
    id: banner

    readonly property string picture: AdConfigService.bannerPicture

    objectName: "adBanner"
    visible: picture !== ""
    height: visible ? width * 0.1 : 0

    NetImageCached {
        objectName: "adBannerPicture"
        anchors.fill: parent
        source: banner.picture
        fillMode: Image.PreserveAspectCrop
    }
    AdTag {
        objectName: "adBannerTag"
        anchors.left: parent.left
        anchors.top: parent.top
    }
    TapHandler {
        onTapped: AdConfigService.clickBanner()
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
