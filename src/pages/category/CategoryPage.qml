pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The channel home page: the selected channel's carousel, then its sections of cards.
Item {
    id: page

    objectName: "category"

    LoadingSpinner {
        objectName: "categorySpinner"
        anchors.centerIn: parent
        width: 40
        height: 40
        color: Theme.accent
        visible: CategoryController.loading
    }

    Text {
        objectName: "categoryEmpty"
        anchors.centerIn: parent
        visible: !CategoryController.loading && CategoryController.isCategoryEmpty
        text: qsTr("没有内容哦")
        color: "#FF666666"
        font.family: Theme.fontFamily
        font.pixelSize: 18
    }

    Flickable {
        id: scroller
        objectName: "categoryScroller"
        anchors.fill: parent
        visible: !CategoryController.loading && !CategoryController.isCategoryEmpty
        contentWidth: width
        contentHeight: content.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        // A new channel starts at the top of its page.
        Connections {
            target: CategoryController
            function onCategoryChanged() { scroller.contentY = 0 }
        }

        Column {
            id: content
            width: scroller.width
            bottomPadding: 50
            spacing: 50

            Carousel {
                width: parent.width
                visible: CategoryController.banners.length > 0
            }

            Repeater {
                objectName: "sections"
                model: CategoryController.sessions

                delegate: SectionRow {
                    required property var modelData
                    required property int index
                    x: 20
                    width: content.width - 40
                    sectionIndex: index
                    title: modelData.title
                    cards: modelData.cards
                }
            }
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
