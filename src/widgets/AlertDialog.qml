pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vesnor.Core

// The two-button question of AlertCenter: 300 x 180, message 60 pixels from the top, cancel on the
// left, confirm on the right. Only Escape closes it otherwise, and that answers false.
T.Popup {
    id: dialog

    required property int alertId
    required property string cancelText
    required property string confirmText
    required property string message

    property bool confirmed: false

    function finish(answer: bool) {
        dialog.confirmed = answer
        dialog.close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 300
    height: 180
    padding: 0
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape

    T.Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    background: Rectangle {
        color: "#FF1F1F1F"
        radius: 8
    }

    contentItem: Item {
        PlainText {
            objectName: "alertMessage"
            y: 60
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 40
            text: dialog.message
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        Item {
            id: buttons
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 50

            Rectangle {
                width: parent.width
                height: 1
                color: "#FF333333"
            }

            Row {
                y: 1
                width: parent.width
                height: parent.height - 1

                AlertTextButton {
                    objectName: "alertCancel"
                    width: (parent.width - 1) / 2
                    height: parent.height
                    text: dialog.cancelText
                    onClicked: dialog.finish(false)
                }
                Rectangle {
                    width: 1
                    height: parent.height
                    color: "#FF333333"
                }
                AlertTextButton {
                    objectName: "alertConfirm"
                    width: (parent.width - 1) / 2
                    height: parent.height
                    text: dialog.confirmText
                    onClicked: dialog.finish(true)
                }
            }
        }
    }

    onClosed: {
        AlertCenter.answer(dialog.alertId, dialog.confirmed)
        dialog.destroy()
    }
    // Torn down with its host without being closed: the caller still gets its answer.
    Component.onDestruction: AlertCenter.answer(dialog.alertId, false)
}
