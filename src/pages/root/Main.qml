import QtQuick
import QtQuick.Window
import Vesnor.Pages
import Vesnor.Widgets

// The client's only window: frameless (the tool bar stands in for the title bar) and resizable from
// its edges. Its content is built only once start-up has completed.
Window {
    id: appWindow

    property bool ready: false
    // Why start-up failed, as the program reports it; empty while nothing failed.
    property string failure: ""

    title: "Vesnor"
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "transparent"
    minimumWidth: 516
    minimumHeight: 349
    visible: false

    Loader {
        id: root
        anchors.fill: parent
        active: appWindow.ready
        sourceComponent: RootPage {
            window: appWindow
        }
    }

    Rectangle {
        id: failureView
        objectName: "startFailure"
        anchors.fill: parent
        visible: appWindow.failure !== ""
        color: Theme.page

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 96, 720)
            spacing: 16

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: qsTr("Vesnor 无法启动")
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: qsTr("请检查数据文件夹的权限和磁盘空间，然后重新打开。")
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "startFailureReason"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: appWindow.failure
                color: "#FF8C8C8C"
                font.pixelSize: 13
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 6
                elide: Text.ElideRight
            }
            Item { width: 1; height: 8 }
            SubmitButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("退出")
                onClicked: Qt.exit(1)
            }
        }

        // The frameless window moves by its background here, as by the tool bar otherwise.
        DragHandler {
            target: null
            onActiveChanged: if (active) appWindow.startSystemMove()
        }
    }

    WindowEdges {
        anchors.fill: parent
        window: appWindow
        enabled: appWindow.visibility === Window.Windowed
    }
}
