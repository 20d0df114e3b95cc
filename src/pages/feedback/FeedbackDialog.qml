import QtQuick
import QtQuick.Dialogs
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The feedback dialog over the whole window while FeedbackPage is open: a dimmed barrier that takes
// every press (a tap beside the card does not close it) and the 540 x 800 card in the middle with
// its two tabs. Each tab's page is built for the controller of this opening and goes with it.
Item {
    id: layer
    objectName: "feedbackLayer"
    anchors.fill: parent
    visible: FeedbackPage.isOpen

    // Builds each tab's page for the controller of this opening, and takes it down once that goes.
    function sync() {
        const fresh = FeedbackPage.newFeedback
        if (!fresh)
            newLoader.source = ""
        else if (!newLoader.item || newLoader.item.controller !== fresh)
            newLoader.setSource(Qt.resolvedUrl("../new_feedback/NewFeedbackPage.qml"), { controller: fresh })
        const history = FeedbackPage.myFeedback
        if (!history)
            myLoader.source = ""
        else if (!myLoader.item || myLoader.item.controller !== history)
            myLoader.setSource(Qt.resolvedUrl("../my_feedback/MyFeedbackPage.qml"), { controller: history })
    }

    Component.onCompleted: sync()
    Connections {
        target: FeedbackPage
        function onControllersChanged() { layer.sync() }
        // The pills select themselves when tapped; a new opening starts on the first tab again.
        function onCurrentTabChanged() { tabs.currentIndex = FeedbackPage.currentTab }
    }

    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: card
        objectName: "feedbackDialog"
        anchors.centerIn: parent
        width: 540
        height: Math.min(800, layer.height - 20)
        radius: 8
        clip: true
        color: Theme.surface
        border.color: Theme.divider

        PlainText {
            id: title
            objectName: "feedbackTitle"
            x: 24
            y: 20
            text: qsTr("意见反馈")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Medium
        }

        Item {
            objectName: "feedbackClose"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            width: 32
            height: 32
            SvgIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                source: "qrc:/assets/icons/ic_close.svg"
                color: closeHover.hovered ? "white" : Theme.textSecondary
            }
            HoverHandler {
                id: closeHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: FeedbackPage.close()
            }
        }

        PillTab {
            id: tabs
            objectName: "feedbackTabs"
            anchors.horizontalCenter: parent.horizontalCenter
            y: title.y + title.height + 30
            model: [qsTr("新的反馈"), qsTr("我的反馈")]
            currentIndex: FeedbackPage.currentTab
            onActivated: index => FeedbackPage.onSelectTab(index)
        }

        Item {
            id: body
            anchors.top: tabs.bottom
            anchors.topMargin: 20
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right

            Loader {
                id: newLoader
                objectName: "newFeedbackLoader"
                anchors.fill: parent
                visible: FeedbackPage.currentTab === 0
            }
            Loader {
                id: myLoader
                objectName: "myFeedbackLoader"
                anchors.fill: parent
                visible: FeedbackPage.currentTab === 1
            }
        }
    }

    // The system's file dialog, asked for by the new-feedback page's picture tile.
    FileDialog {
        id: picker
        fileMode: FileDialog.OpenFile
        title: qsTr("选择图片")
        nameFilters: FeedbackPage.fileDialog ? FeedbackPage.fileDialog.nameFilters : []
        currentFolder: FeedbackPage.fileDialog ? FeedbackPage.fileDialog.startFolder : ""
        onAccepted: FeedbackPage.fileDialog.accept(selectedFile)
        onRejected: FeedbackPage.fileDialog.cancel()
    }
    Connections {
        target: FeedbackPage.fileDialog
        function onOpenChanged() {
            if (FeedbackPage.fileDialog.open)
                picker.open()
            else if (picker.visible)
                picker.close()
        }
    }
}
