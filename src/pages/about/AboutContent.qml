import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The about page: a green header band with the title, then a panel with the logo and four entries
// (version, business, contact, investment). Only the version entry reacts: it checks for a newer
// version.
Rectangle {
    id: page
    objectName: "aboutContent"
    color: "#FF121212"

    Item {
        id: header
        objectName: "aboutHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.min(220, page.width * 0.2)

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FF10513E" }
                GradientStop { position: 1; color: "#FF246E58" }
            }
        }
        Image {
            anchors.fill: parent
            source: "qrc:/assets/images/icon_account_top_mask.png"
            fillMode: Image.Stretch
        }
        Row {
            anchors.centerIn: parent
            spacing: 20
            TitleLine { anchors.verticalCenter: parent.verticalCenter; mirrored: false }
            PlainText {
                objectName: "aboutTitle"
                text: qsTr("关于我们")
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.weight: Font.Medium
            }
            TitleLine { anchors.verticalCenter: parent.verticalCenter; mirrored: true }
        }
    }

    Rectangle {
        id: panel
        objectName: "aboutPanel"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        height: Math.min(page.height - header.height - 40, entries.implicitHeight + 80)
        radius: 8
        color: "#FF222222"
        clip: true

        Column {
            id: entries
            anchors.horizontalCenter: parent.horizontalCenter
            y: 40
            spacing: 28

            Image {
                objectName: "aboutLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88
                height: 88
                source: "qrc:/assets/images/icon_logo_win_40.png"
                fillMode: Image.PreserveAspectFit
                mipmap: true
            }

            Grid {
                columns: page.width > 900 ? 2 : 1
                columnSpacing: 80
                rowSpacing: 28

                AboutEntry {
                    objectName: "aboutVersion"
                    icon: "qrc:/assets/images/icon_about_version.png"
                    title: AboutController.versionTitle
                    content: qsTr("UID账号") + ": " + AboutController.userId
                    tappable: true
                    onTapped: AboutController.checkVersion()
                }
                AboutEntry {
                    objectName: "aboutBusiness"
                    icon: "qrc:/assets/images/icon_about_business.png"
                    title: qsTr("商务合作")
                    content: AboutController.businessEmail
                }
                AboutEntry {
                    objectName: "aboutContact"
                    icon: "qrc:/assets/images/icon_about_contact.png"
                    title: qsTr("联系我们")
                    content: AboutController.contactEmail
                }
                AboutEntry {
                    objectName: "aboutInvestment"
                    icon: "qrc:/assets/images/icon_about_investment.png"
                    title: qsTr("招商合作")
                    content: qsTr("感谢支持！")
                }
            }
        }
    }

    // One entry: its icon, its title and, below the title, its content.
    component AboutEntry: Item {
        id: entry
        property url icon
        property string title
        property string content
        property bool tappable: false
        signal tapped
        width: 300
        height: 48

        Image {
            id: entryIcon
            width: 40
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            source: entry.icon
            mipmap: true
        }
        Column {
            anchors.left: entryIcon.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            PlainText {
                objectName: entry.objectName + "Title"
                width: parent.width
                text: entry.title
                color: entry.tappable && entryHover.hovered ? Theme.accent : Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            PlainText {
                objectName: entry.objectName + "Content"
                width: parent.width
                text: entry.content
                color: "#FFBBBBBB"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                elide: Text.ElideRight
            }
        }
        HoverHandler {
            id: entryHover
            enabled: entry.tappable
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            enabled: entry.tappable
            onTapped: entry.tapped()
        }
    }

    // 80 by 2: fading in towards the title.
    component TitleLine: Rectangle {
        property bool mirrored
        width: 80
        height: 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: mirrored ? "#FFFFFFFF" : "#00FFFFFF" }
            GradientStop { position: 1; color: mirrored ? "#00FFFFFF" : "#FFFFFFFF" }
        }
    }
}
