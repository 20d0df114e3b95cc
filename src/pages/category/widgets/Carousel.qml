pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The channel's banners: the current picture across the page, its title and, at the bottom right, a
// strip of thumbnails that follows the automatic advance.
Item {
    id: carousel

    objectName: "carousel"
    height: width / 2.52

    NetImageCached {
        id: picture
        objectName: "bannerPicture"
        anchors.fill: parent
        source: CategoryController.currentBannerUrl
    }

    TapHandler { onTapped: CategoryController.onClickBanner() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    // Fades the picture into the page below it.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.min(60, Math.max(30, carousel.width * 0.12))
        gradient: Gradient {
            GradientStop { position: 0; color: "#00121212" }
            GradientStop { position: 1; color: "#FF121212" }
        }
    }

    Column {
        id: info
        anchors.right: parent.right
        anchors.rightMargin: 40
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.min(110, Math.max(30, carousel.width * 0.06))
        spacing: 12

        Item {
            width: info.width
            height: titleText.implicitHeight
            PlainText {
                id: titleText
                objectName: "bannerTitle"
                anchors.right: parent.right
                width: Math.min(implicitWidth, carousel.width * 0.6)
                elide: Text.ElideRight
                text: CategoryController.currentBannerTitle
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 24
                font.bold: true
                style: Text.Raised
                styleColor: "#66000000"
            }
            TapHandler { onTapped: CategoryController.onClickBanner() }
        }

        Item {
            width: info.width
            height: playButton.height
            visible: CategoryController.currentBannerPlayable

            Rectangle {
                id: playButton
                objectName: "bannerPlayButton"
                anchors.right: parent.right
                width: playRow.implicitWidth + 32
                height: 40
                radius: 20
                color: playHover.hovered ? "#FF2FE6AF" : "#E62FE6AF"
                Behavior on color { ColorAnimation { duration: 200 } }

                Row {
                    id: playRow
                    anchors.centerIn: parent
                    spacing: 8
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/assets/images/icon_banner_play.png"
                        width: 20
                        height: 20
                        sourceSize: Qt.size(40, 40)
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("立即播放")
                        color: "#FF121212"
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                }
                HoverHandler {
                    id: playHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler { onTapped: CategoryController.onClickBanner() }
            }
        }

        Item { width: 1; height: 12 } // with the column spacing, 24 px above the strip

        MiniBannerStrip {}
    }
}
