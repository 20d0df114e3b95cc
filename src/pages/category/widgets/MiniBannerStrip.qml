pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// Thumbnails of the banners; moving the pointer onto one shows it. Arrows page the strip when it
// holds more than fits.
Row {
    id: strip

    spacing: 8

    ArrowButton {
        objectName: "miniBannerLeft"
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/assets/icons/ic_chevron_left.svg"
        opacity: CategoryController.showMiniBannerLeft ? 1 : 0
        enabled: CategoryController.showMiniBannerLeft
        onClicked: CategoryController.miniBannerScrollToLeft()
    }

    ListView {
        id: thumbs
        objectName: "miniBannerList"
        width: Math.min(412, contentWidth)
        height: 130
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        interactive: false
        model: CategoryController.banners

        function report() {
            CategoryController.onMiniBannerScrolled(contentX - originX, width, contentWidth)
        }
        onContentXChanged: report()
        onWidthChanged: report()
        onContentWidthChanged: report()

        NumberAnimation {
            id: scrollAnimation
            target: thumbs
            property: "contentX"
            duration: 300
            easing.type: Easing.InOutQuad
        }
        Connections {
            target: CategoryController
            function onMiniBannerScrollRequested(offset) {
                scrollAnimation.stop()
                scrollAnimation.to = thumbs.originX + offset
                scrollAnimation.start()
            }
        }

        delegate: Item {
            id: thumb

            required property string slidePic
            required property int index

            objectName: "miniBanner_" + index
            width: 94
            height: 130

            NetImageCached {
                anchors.fill: parent
                source: thumb.slidePic
            }
            Rectangle {
                anchors.fill: parent
                color: "#80000000"
                opacity: CategoryController.currentBannerIndex === thumb.index ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 2
                border.color: Theme.accent
                visible: CategoryController.currentBannerIndex === thumb.index
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
                onHoveredChanged: if (hovered) CategoryController.onClickMiniBanner(thumb.index)
            }
            TapHandler { onTapped: CategoryController.onClickBanner() }
        }
    }

    ArrowButton {
        objectName: "miniBannerRight"
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/assets/icons/ic_chevron_right.svg"
        opacity: CategoryController.showMiniBannerRight ? 1 : 0
        enabled: CategoryController.showMiniBannerRight
        onClicked: CategoryController.miniBannerScrollToRight()
    }
}
