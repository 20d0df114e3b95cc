pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The viewer's favourites, one kind at a time: the kinds as tabs over the list of that kind. Self-
// contained, so the account page can load it by its path as one of its tabs; it fills its parent.
Rectangle {
    id: page
    objectName: "collection"

    // The tabs in the store's kind order.
    readonly property var tabLabels: [qsTr("电影"), qsTr("电视剧"), qsTr("综艺"), qsTr("动漫"), qsTr("短剧")]
    readonly property var list: CollectionController.currentCollectList
    readonly property bool isEmpty: !list || list.count === 0

    anchors.fill: parent
    color: Theme.page

    Item {
        id: body
        anchors.fill: parent
        anchors.leftMargin: 60
        anchors.rightMargin: 60

        Row {
            id: titleBar
            objectName: "collectionTabs"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 36

            Repeater {
                model: page.tabLabels

                Rectangle {
                    id: tab
                    required property int index
                    required property string modelData
                    readonly property bool selected: index === CollectionController.currentTab

                    objectName: "collectionTab" + index
                    width: 140
                    height: titleBar.height
                    radius: 4
                    color: selected ? "#33FFFFFF" : tabArea.containsMouse ? "#14FFFFFF" : "transparent"

                    PlainText {
                        anchors.centerIn: parent
                        text: tab.modelData
                        color: tab.selected ? Theme.textPrimary : Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                    }
                    MouseArea {
                        id: tabArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: CollectionController.onSelectTab(tab.index)
                    }
                }
            }
        }

        EmptyView {
            objectName: "collectionEmpty"
            anchors.top: titleBar.bottom
            anchors.topMargin: 30
            anchors.left: parent.left
            anchors.right: parent.right
            visible: page.isEmpty
            text: qsTr("暂无收藏数据")
        }

        ListView {
            id: listView
            objectName: "collectionList"
            anchors.top: titleBar.bottom
            anchors.topMargin: 30
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: !page.isEmpty
            clip: true
            spacing: 20
            boundsBehavior: Flickable.StopAtBounds
            model: page.list

            delegate: Item {
                id: item
                required property int index
                required property string vodName
                required property string vodPic
                required property string newContinue

                objectName: "collectionItem"
                width: listView.width
                height: 200

                // Under the name and the button: a tap anywhere else opens the title.
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: CollectionController.onPlayCollect(item.index)
                }

                Rectangle {
                    id: poster
                    anchors.verticalCenter: parent.verticalCenter
                    width: 110
                    height: 150
                    radius: 4
                    color: Theme.placeholder
                    clip: true

                    NetImageCached {
                        anchors.fill: parent
                        source: item.vodPic
                    }
                }

                Column {
                    anchors.left: poster.right
                    anchors.leftMargin: 20
                    anchors.right: removeButton.left
                    anchors.rightMargin: 20
                    anchors.top: poster.top
                    spacing: 12

                    HoverText {
                        objectName: "collectionName"
                        width: parent.width
                        maximumLineCount: 1
                        text: item.vodName
                        normalColor: Theme.textPrimary
                        hoverColor: Theme.accent
                        normalPixelSize: 18
                        onClicked: CollectionController.onPlayCollect(item.index)
                    }
                    PlainText {
                        objectName: "collectionNewContinue"
                        width: parent.width
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        text: item.newContinue
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                }

                Rectangle {
                    id: removeButton
                    objectName: "collectionRemove"
                    anchors.right: parent.right
                    anchors.bottom: poster.bottom
                    width: removeText.implicitWidth + 32
                    height: 36
                    radius: 4
                    color: removeArea.containsMouse ? "#FF444444" : "#FF333333"

                    PlainText {
                        id: removeText
                        anchors.centerIn: parent
                        text: qsTr("取消收藏")
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    MouseArea {
                        id: removeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: CollectionController.onRemoveCollect(item.index)
                    }
                }
            }
        }
    }
}
