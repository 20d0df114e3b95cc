pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// One result: the poster, the title with the keyword highlighted, tags and score, the details that
// are known, and "立即播放". The poster, the title and the button open the title in the player.
Item {
    id: row

    required property int index
    required property string title
    required property string poster
    required property var tags
    required property string score
    required property string filmtime
    required property string update
    required property string director
    required property string actor

    objectName: "searchResultRow_" + index
    height: 262

    function open() { SearchResultController.onSelectSearchResult(row.index) }

    Rectangle {
        id: posterFrame
        width: 182
        height: parent.height
        radius: 6
        color: Theme.placeholder
        clip: true
        NetImageCached {
            anchors.fill: parent
            source: row.poster
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: row.open() }
    }

    Column {
        anchors.left: posterFrame.right
        anchors.leftMargin: 24
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 10

        HighlightText {
            objectName: "searchTitle_" + row.index
            width: Math.min(implicitWidth, parent.width)
            title: row.title
            keyword: SearchResultController.keyword
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: row.open() }
        }

        Row {
            spacing: 8
            Repeater {
                model: row.tags
                delegate: Rectangle {
                    required property string modelData
                    width: tagText.implicitWidth + 12
                    height: 20
                    radius: 3
                    color: "#FF2A2A2A"
                    PlainText {
                        id: tagText
                        anchors.centerIn: parent
                        text: parent.modelData
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
            PlainText {
                visible: row.score.length > 0
                text: row.score
                color: "#FFFFC83D"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
            }
        }

        component Detail: PlainText {
            property string label
            property string value
            visible: value.length > 0
            width: parent.width
            elide: Text.ElideRight
            text: label + value
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Detail { label: qsTr("添加："); value: row.filmtime }
        Detail { label: qsTr("更新："); value: row.update }
        Detail { label: qsTr("导演："); value: row.director }
        Detail { label: qsTr("主演："); value: row.actor }
    }

    Rectangle {
        objectName: "playButton_" + row.index
        anchors.left: posterFrame.right
        anchors.leftMargin: 24
        anchors.bottom: parent.bottom
        width: 120
        height: 36
        radius: 18
        color: playHover.hovered ? "#1A2FE6AF" : "transparent"
        border.color: Theme.accent
        PlainText {
            anchors.centerIn: parent
            text: qsTr("立即播放")
            color: Theme.accent
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        HoverHandler { id: playHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: row.open() }
    }
}
