pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The side pictures at the top of the right column: the first two of the account's side ads, one
// above the other at the column's width and 0.7 of it high, 20 below each; a tap opens the ad's
// page. Without side ads it takes no space.
Column {
    id: side

    // Only the pictures parseHttpUrl accepted ("" for the others), at most two.
    readonly property var pictures: AdConfigService.sidePictures.slice(0, 2)

    objectName: "adSide"
    visible: pictures.some(picture => picture !== "")
    spacing: 20
    bottomPadding: 20

    Repeater {
        model: side.pictures
        delegate: Item {
            id: entry
            required property int index
            required property string modelData

            objectName: "adSide_" + index
            visible: modelData !== ""
            width: side.width
            height: width * 0.7

            NetImageCached {
                anchors.fill: parent
                source: entry.modelData
                fillMode: Image.PreserveAspectCrop
            }
            AdTag {
                anchors.left: parent.left
                anchors.top: parent.top
            }
            TapHandler {
                onTapped: AdConfigService.clickSideAd(entry.index)
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
