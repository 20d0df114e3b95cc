import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// A card of the discover page: one ranking over its background picture. A themed card shows its
// poster row 90 px down; a ranking card shows its name between two ears of wheat first. Below the
// posters, the entries by number. The enlarged copy is the same card, not interactive, listing up to
// six entries in smaller type (which its 1.4 scale brings back to size).
Item {
    id: card

    required property var cateId
    required property string name
    required property string background
    required property var posters
    required property var titles
    required property string key
    property bool themed: true
    property bool enlarged: false
    readonly property bool hovered: hover.hovered
    signal clicked

    readonly property real side: Math.round(card.width * 0.07)
    readonly property int maxLines: card.enlarged ? 6 : 3
    readonly property int fontSize: card.enlarged ? 10 : 15
    readonly property real lineHeight: Math.round(card.fontSize * 1.6)

    clip: true

    Image {
        objectName: "defaultCover"
        anchors.fill: parent
        visible: card.background === ""
        source: "qrc:/assets/images/img_default_rank_cover.jpg"
        fillMode: Image.Stretch
        sourceSize: Qt.size(card.width * 2, card.height * 2)
        asynchronous: true
    }
    NetImageCached {
        objectName: "cardBackground"
        anchors.fill: parent
        visible: card.background !== ""
        source: card.background
        fillMode: Image.Stretch
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.leftMargin: card.side
        anchors.rightMargin: card.side
        topPadding: card.themed ? 90 * card.height / 403 : 14

        Item {
            // The ranking's name between two ears of wheat (ranking cards only).
            visible: !card.themed
            width: parent.width
            height: visible ? nameText.implicitHeight + 16 : 0

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Image {
                    anchors.verticalCenter: nameText.verticalCenter
                    source: "qrc:/assets/icons/ic_left_wheat.svg"
                    width: 14
                    height: 22
                    sourceSize: Qt.size(28, 44)
                    opacity: 0.5
                }
                PlainText {
                    id: nameText
                    objectName: "cardName"
                    width: Math.min(implicitWidth, body.width - 40)
                    text: card.name
                    elide: Text.ElideRight
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: card.enlarged ? 12 : 17
                    font.bold: true
                }
                Image {
                    anchors.verticalCenter: nameText.verticalCenter
                    source: "qrc:/assets/icons/ic_left_wheat.svg"
                    width: 14
                    height: 22
                    sourceSize: Qt.size(28, 44)
                    opacity: 0.5
                    mirror: true
                }
            }
        }

        // Three equal poster slots, 10 px apart; a slot without a picture stays empty.
        Row {
            objectName: "posterRow"
            width: parent.width
            spacing: 10
            Repeater {
                model: 3
                delegate: Item {
                    id: slot
                    required property int index
                    readonly property string picture: card.posters && card.posters.length > slot.index ? card.posters[slot.index] : ""
                    objectName: "posterSlot_" + index
                    width: (body.width - 20) / 3
                    height: width * 3 / 2
                    NetImageCached {
                        objectName: "poster"
                        anchors.fill: parent
                        visible: slot.picture !== ""
                        source: slot.picture
                    }
                }
            }
        }

        Item { width: 1; height: 12 }

        ListView {
            id: titleList
            objectName: "titleList"
            width: parent.width
            height: Math.min(count, card.maxLines) * card.lineHeight
            clip: true
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            model: card.titles

            delegate: Row {
                id: line
                required property int index
                required property string modelData
                width: titleList.width
                height: card.lineHeight
                spacing: 6

                Item {
                    width: number.implicitWidth
                    height: parent.height
                    PlainText {
                        id: number
                        anchors.verticalCenter: parent.verticalCenter
                        // Kept for its size under the painted numbers.
                        opacity: card.themed && line.index < 3 ? 0 : 1
                        text: String(line.index + 1)
                        color: card.themed ? "#FF999999" : "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: card.fontSize
                        font.bold: true
                        font.italic: true
                    }
                    // The first three of a themed card: red, orange and yellow gradients.
                    Canvas {
                        readonly property bool painted: card.themed && line.index < 3
                        readonly property var stops: [["#FF8A80", "#E0202A"], ["#FFC680", "#F07A1A"],
                                                      ["#FFF0A0", "#E8B400"]][Math.min(line.index, 2)]
                        anchors.fill: number
                        visible: painted
                        onWidthChanged: requestPaint()
                        onHeightChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            const fill = ctx.createLinearGradient(0, 0, 0, height)
                            fill.addColorStop(0, stops[0])
                            fill.addColorStop(1, stops[1])
                            ctx.fillStyle = fill
                            ctx.font = "italic bold " + card.fontSize + "px '" + Theme.fontFamily + "', sans-serif"
                            ctx.textBaseline = "middle"
                            ctx.fillText(number.text, 0, height / 2)
                        }
                    }
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: line.width - number.implicitWidth - line.spacing
                    text: line.modelData
                    elide: Text.ElideRight
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: card.fontSize
                }
            }

            // The list scrolls by the wheel itself; the page does not move under it.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: wheel => {
                    const most = Math.max(0, titleList.contentHeight - titleList.height)
                    titleList.contentY = Math.max(0, Math.min(most, titleList.contentY - wheel.angleDelta.y / 2))
                    wheel.accepted = true
                }
            }
        }
    }

    HoverHandler {
        id: hover
        enabled: !card.enlarged
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: !card.enlarged
        onTapped: card.clicked()
    }
}
