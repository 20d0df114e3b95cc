import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The ranking's title between two ears of wheat and, when it has sub-rankings, "更多" at the right.
Item {
    id: header

    height: 100

    Row {
        anchors.centerIn: parent
        spacing: 14

        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/ic_right_wheatear.png"
            width: 28
            height: 36
            sourceSize: Qt.size(56, 72)
            mirror: true
        }
        PlainText {
            objectName: "rankTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: RankController.name
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 30
            font.bold: true
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/ic_right_wheatear.png"
            width: 28
            height: 36
            sourceSize: Qt.size(56, 72)
        }
    }

    Rectangle {
        objectName: "rankMoreButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: RankController.hasMore
        width: moreText.implicitWidth + 28
        height: 32
        radius: 16
        color: moreHover.hovered ? "#332FE6AF" : "#FF262626"
        Behavior on color { ColorAnimation { duration: 150 } }

        PlainText {
            id: moreText
            anchors.centerIn: parent
            text: qsTr("更多")
            color: moreHover.hovered ? Theme.accent : "#FFBBBBBB"
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        HoverHandler {
            id: moreHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler { onTapped: RankController.toggleSubRankOverlay() }
    }
}
