import QtQuick

// A text longer than its box: it scrolls inside the box (stopping at the ends) with the slim
// scrollbar beside it.
Item {
    id: root

    property alias text: label.text
    property alias color: label.color
    property alias font: label.font
    property alias lineHeight: label.lineHeight
    property alias textFormat: label.textFormat
    readonly property alias flickable: scroller

    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: bar.left
        anchors.rightMargin: bar.visible ? 8 : 0
        contentWidth: width
        contentHeight: label.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        PlainText {
            id: label
            width: scroller.width
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
    }

    CustomSideScrollbar {
        id: bar
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        flickable: scroller
    }
}
