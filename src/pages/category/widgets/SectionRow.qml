pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// One section of the channel page: its title with a "更多" chip, then a row of cards that arrows
// page by 500 px while the pointer is over the section.
Item {
    id: section

    property int sectionIndex: 0
    required property string title
    required property CategoryCardModel cards
    readonly property bool hovering: sectionHover.hovered
    readonly property bool canScrollLeft: row.contentX - row.originX > 0
    readonly property bool canScrollRight: row.contentX - row.originX < row.contentWidth - row.width

    objectName: "section_" + sectionIndex
    height: header.height + 24 + row.height

    HoverHandler { id: sectionHover }

    Row {
        id: header
        spacing: 8
        height: 28

        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/images/icon_film.png"
            width: 24
            height: 24
            sourceSize: Qt.size(48, 48)
        }
        PlainText {
            objectName: "sectionTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: section.title
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.bold: true
        }
        Rectangle {
            objectName: "moreChip"
            anchors.verticalCenter: parent.verticalCenter
            width: moreText.implicitWidth + 16
            height: 22
            radius: 11
            color: moreHover.hovered ? "#332FE6AF" : "#FF262626"
            Behavior on color { ColorAnimation { duration: 150 } }
            PlainText {
                id: moreText
                anchors.centerIn: parent
                text: qsTr("更多")
                color: moreHover.hovered ? Theme.accent : "#FF999999"
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
            HoverHandler {
                id: moreHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler { onTapped: CategoryController.onClickMoreAt(section.sectionIndex) }
        }
    }

    ListView {
        id: row
        objectName: "cardRow"
        y: header.height + 24
        width: section.width
        height: 305
        orientation: ListView.Horizontal
        spacing: 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: section.cards
        cacheBuffer: 400

        delegate: VideoCard {
            required property int index
            onClicked: CategoryController.onClickItemAt(section.sectionIndex, index)
        }

        NumberAnimation {
            id: rowAnimation
            target: row
            property: "contentX"
            duration: 300
            easing.type: Easing.InOutQuad
        }
        function scrollBy(delta) {
            const max = Math.max(0, contentWidth - width)
            const target = Math.min(max, Math.max(0, contentX - originX + delta))
            rowAnimation.stop()
            rowAnimation.to = originX + target
            rowAnimation.start()
        }
    }

    ArrowButton {
        objectName: "sectionLeft"
        x: 8
        y: row.y + 120 - height / 2
        source: "qrc:/assets/icons/ic_chevron_left.svg"
        visible: section.hovering && section.canScrollLeft
        onClicked: row.scrollBy(-500)
    }
    ArrowButton {
        objectName: "sectionRight"
        x: section.width - width - 8
        y: row.y + 120 - height / 2
        source: "qrc:/assets/icons/ic_chevron_right.svg"
        visible: section.hovering && section.canScrollRight
        onClicked: row.scrollBy(500)
    }
}
