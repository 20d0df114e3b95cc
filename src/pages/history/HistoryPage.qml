pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The watch history: one card per title, naming the last episode watched and where it stopped.
Rectangle {
    id: page
    objectName: "history"

    readonly property int columnWidth: 166
    readonly property int columnGap: 20
    readonly property int rowGap: 30
    readonly property int inset: 20
    readonly property int cardHeight: 352

    color: Theme.page

    Item {
        id: body
        anchors.fill: parent
        anchors.leftMargin: 50
        anchors.rightMargin: 50

        EmptyView {
            objectName: "historyEmpty"
            anchors.left: parent.left
            anchors.right: parent.right
            visible: HistoryController.isEmpty
            text: qsTr("暂无观看记录")
        }

        GridView {
            id: grid
            objectName: "historyGrid"

            readonly property real contentSpan: Math.max(0, body.width - 2 * page.inset)
            readonly property int columns: Math.max(1, Math.floor(contentSpan / page.columnWidth))
            readonly property real cardWidth: Math.max(0, (contentSpan - (columns - 1) * page.columnGap) / columns)

            visible: !HistoryController.isEmpty
            // The last column's gap lies in the right inset, so the cards end where the inset starts.
            x: page.inset
            width: contentSpan + page.columnGap
            height: parent.height
            topMargin: page.inset
            bottomMargin: page.inset - page.rowGap
            cellWidth: cardWidth + page.columnGap
            cellHeight: page.cardHeight + page.rowGap
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: HistoryController.items

            delegate: Item {
                id: cell

                required property int index
                required property string vodName
                required property string vodPic
                required property string newContinue
                required property string episode
                required property string nowTimeStr

                width: grid.cellWidth
                height: grid.cellHeight

                HistoryCard {
                    width: grid.cardWidth
                    height: page.cardHeight
                    vodName: cell.vodName
                    vodPic: cell.vodPic
                    newContinue: cell.newContinue
                    episode: cell.episode
                    nowTimeStr: cell.nowTimeStr
                    onOpen: HistoryController.onSelectHistory(cell.index)
                    onRemove: HistoryController.onDeleteHistory(cell.index)
                }
            }
        }
    }

    component HistoryCard: Item {
        id: card
        objectName: "historyCard"

        property string vodName
        property string vodPic
        property string newContinue
        property string episode
        property string nowTimeStr
        signal open
        signal remove

        // Under the button: a tap on the button deletes and does not open the title.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.open()
        }

        Rectangle {
            id: poster
            anchors.left: parent.left
            anchors.right: parent.right
            height: card.height - 106
            color: "#0DFFFFFF"
            clip: true

            NetImageCached {
                anchors.fill: parent
                source: card.vodPic
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 48
                gradient: Gradient {
                    GradientStop { position: 0; color: "#00000000" }
                    GradientStop { position: 1; color: "#CC000000" }
                }
            }
            PlainText {
                objectName: "newContinue"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                text: card.newContinue
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }

        PlainText {
            id: title
            objectName: "historyTitle"
            anchors.top: poster.bottom
            anchors.topMargin: 8
            width: parent.width
            maximumLineCount: 1
            elide: Text.ElideRight
            text: card.vodName
            color: "#B3FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }

        Item {
            id: progressRow
            anchors.top: title.bottom
            anchors.topMargin: 4
            width: parent.width
            height: episodeText.implicitHeight

            PlainText {
                id: episodeText
                objectName: "watchedTo"
                anchors.left: parent.left
                width: Math.min(implicitWidth, parent.width - positionText.implicitWidth - 8)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: Localization.format(qsTr("看至@episode"), {episode: card.episode})
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            PlainText {
                id: positionText
                objectName: "nowTime"
                anchors.right: parent.right
                maximumLineCount: 1
                text: card.nowTimeStr
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }

        Rectangle {
            objectName: "deleteButton"
            anchors.bottom: parent.bottom
            width: 88
            height: 36
            radius: 4
            color: deleteArea.containsMouse ? "#FF444444" : "#FF333333"

            PlainText {
                anchors.centerIn: parent
                text: qsTr("删除")
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            MouseArea {
                id: deleteArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: card.remove()
            }
        }
    }
}
