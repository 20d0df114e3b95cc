import QtQuick
import Vesnor.Widgets

// One hot word with its rank: the first three on the accent colour, the rest grey.
Rectangle {
    id: row

    required property string keyword
    required property int rank
    property string namePrefix: "hotWord_"
    signal chosen(string keyword)

    objectName: namePrefix + (rank - 1)
    height: 28
    color: hover.hovered ? "#1A2FE6AF" : "transparent"

    Rectangle {
        id: badge
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 2
        color: row.rank <= 3 ? Theme.accent : Theme.textSecondary
        PlainText {
            anchors.centerIn: parent
            text: row.rank
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.bold: true
        }
    }
    PlainText {
        anchors.left: badge.right
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: row.keyword
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 13
        elide: Text.ElideRight
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: row.chosen(row.keyword) }
}
