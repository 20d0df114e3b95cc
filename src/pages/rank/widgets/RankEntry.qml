import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// One entry of a ranking: its place in large type (1 red, 2 orange, 3 yellow, the rest grey), the
// picture that plays the preview clip while the pointer is on it, and the texts, which open the title.
Item {
    id: entry

    property int position: 1
    property string title
    property string score
    property string subtitle
    property string releaseDate
    property string progress
    property string director
    property string actor
    property string picture
    property bool hasPreview: false
    property bool playing: false
    signal opened
    signal previewWanted(bool wanted)

    PlainText {
        id: place
        objectName: "rankPosition"
        width: 64
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: String(entry.position)
        color: entry.position === 1 ? "#FFE5383B" : entry.position === 2 ? "#FFFF8A3D"
             : entry.position === 3 ? "#FFFFC93D" : "#FF777777"
        font.family: Theme.fontFamily
        font.pixelSize: 40
        font.bold: true
        font.italic: true
    }

    // The preview: the still until the clip plays in its place.
    Rectangle {
        id: preview
        objectName: "rankPreview"
        x: place.width + 8
        width: entry.height * 25 / 36
        height: entry.height
        radius: 6
        color: Theme.placeholder
        clip: true

        NetImageCached {
            objectName: "rankPicture"
            anchors.fill: parent
            visible: !entry.playing
            source: entry.picture
        }
        VideoEngineItem {
            objectName: "rankPreviewVideo"
            anchors.fill: parent
            visible: entry.playing
            engine: entry.playing ? RankController.previewEngine : null
        }
        HoverHandler {
            onHoveredChanged: {
                if (hovered && entry.hasPreview)
                    entry.previewWanted(true)
                else if (!hovered)
                    entry.previewWanted(false)
            }
        }
    }

    Column {
        objectName: "rankTexts"
        anchors.left: preview.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        // The title, cut where the score needs the room, and the score right after it.
        Item {
            width: parent.width
            height: titleText.implicitHeight
            PlainText {
                id: titleText
                objectName: "rankEntryTitle"
                width: parent.width - (scoreText.visible ? scoreText.implicitWidth + 10 : 0)
                text: entry.title
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
            }
            PlainText {
                id: scoreText
                objectName: "rankScore"
                visible: entry.score !== ""
                x: titleText.contentWidth + 10
                anchors.baseline: titleText.baseline
                text: entry.score
                color: "#FFFFC93D"
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.bold: true
            }
        }
        Repeater {
            model: [entry.subtitle,
                    entry.releaseDate !== "" ? Localization.format(qsTr("上映日期：@date"), {date: entry.releaseDate}) : "",
                    entry.progress !== "" ? Localization.format(qsTr("更新：@continue"), {"continue": entry.progress}) : "",
                    entry.director !== "" ? Localization.format(qsTr("导演：@director"), {director: entry.director}) : "",
                    entry.actor !== "" ? Localization.format(qsTr("主演：@actor"), {actor: entry.actor}) : ""]
            delegate: PlainText {
                required property string modelData
                visible: modelData !== ""
                width: parent.width
                text: modelData
                elide: Text.ElideRight
                color: "#FF999999"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }

        TapHandler { onTapped: entry.opened() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
