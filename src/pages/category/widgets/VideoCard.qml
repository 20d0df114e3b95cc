pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// A video card: poster with its "new" badge and progress text, then the title and the tags.
Item {
    id: card

    required property string name
    required property string poster
    required property string brief
    required property string tags
    required property int daysAgo
    readonly property bool hovered: hover.hovered
    signal clicked

    width: 166
    height: 305

    function badgeText(days) {
        if (days === 0)
            return qsTr("今日上新")
        if (days === 1)
            return qsTr("昨日上新")
        if (days === 2)
            return qsTr("前日上新")
        if (days >= 3 && days <= 7)
            return qsTr("本周上新")
        return ""
    }

    Rectangle {
        id: posterFrame
        width: 166
        height: 240
        radius: 6
        color: Theme.placeholder
        clip: true

        NetImageCached {
            anchors.fill: parent
            source: card.poster
            scale: card.hovered ? 1.04 : 1
            Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }

        Rectangle {
            objectName: "daysAgoBadge"
            readonly property string text: card.badgeText(card.daysAgo)
            visible: text.length > 0
            anchors.top: parent.top
            anchors.right: parent.right
            width: badgeLabel.implicitWidth + 12
            height: 20
            radius: 4
            color: "#FFE5383B"
            PlainText {
                id: badgeLabel
                anchors.centerIn: parent
                text: parent.text
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 11
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 36
            visible: briefText.text.length > 0
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#B3000000" }
            }
        }
        PlainText {
            id: briefText
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 6
            text: card.brief
            color: "#FFFF9F1A"
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }

    PlainText {
        objectName: "cardTitle"
        y: posterFrame.height + 10
        width: parent.width
        elide: Text.ElideRight
        text: card.name
        color: card.hovered ? Theme.accent : "white"
        font.family: Theme.fontFamily
        font.pixelSize: 15
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    PlainText {
        y: posterFrame.height + 34
        width: parent.width
        elide: Text.ElideRight
        text: card.tags
        color: "#FF888888"
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler { onTapped: card.clicked() }
}
