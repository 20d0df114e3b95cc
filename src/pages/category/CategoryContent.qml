import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The channel home page's view: the selected channel's carousel, then its sections of cards.
Item {
    id: page

    objectName: "categoryContent"

    LoadingSpinner {
        objectName: "categorySpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        color: Theme.accent
        visible: CategoryController.loading
    }

    PlainText {
        objectName: "categoryEmpty"
        anchors.centerIn: parent
        visible: !CategoryController.loading && CategoryController.isCategoryEmpty
        text: qsTr("没有内容哦")
        color: "#FF666666"
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    // Sections are built as they scroll into view; the carousel heads the list.
    ListView {
        id: scroller
        objectName: "categoryScroller"
        anchors.fill: parent
        visible: !CategoryController.loading && !CategoryController.isCategoryEmpty
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 50
        cacheBuffer: 600
        model: CategoryController.sections

        header: Item {
            width: scroller.width
            height: carousel.visible ? carousel.height + 50 : 0
            Carousel {
                id: carousel
                width: parent.width
                visible: CategoryController.banners.count > 0
            }
        }
        footer: Item { width: 1; height: 50 }

        delegate: SectionRow {
            required property int index
            x: 20
            width: scroller.width - 40
            sectionIndex: index
        }

        // A new channel starts at the top of its page, once its header has its new height.
        function toTop() { Qt.callLater(scroller.positionViewAtBeginning) }
        onVisibleChanged: if (visible) toTop()
        Connections {
            target: CategoryController
            function onCategoryChanged() { scroller.toTop() }
        }
    }

    CustomSideScrollbar {
        flickable: scroller
        visible: scroller.visible && scrollRange > 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 4
    }
}
