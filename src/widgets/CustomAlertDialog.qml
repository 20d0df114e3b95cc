pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vesnor.Core

// A message on a white card with one "确定" button; scrolls when the message is taller than the
// window allows.
T.Popup {
    id: dialog

    required property int alertId
    required property string message

    parent: T.Overlay.overlay
    x: 40
    y: Math.max(40, (parent.height - height) / 2)
    width: parent.width - 80
    // Templates leave the implicit size to the style: the card is as tall as its content.
    implicitHeight: contentHeight + topPadding + bottomPadding
    height: Math.min(implicitHeight, parent.height - 80)
    padding: 24
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape

    T.Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    background: Rectangle {
        color: "white"
        radius: 12
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: scroller.width
            spacing: 20

            PlainText {
                objectName: "customAlertMessage"
                width: parent.width
                text: dialog.message
                color: "black"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }

            T.AbstractButton {
                id: ok
                objectName: "customAlertConfirm"
                width: parent.width
                height: 40
                hoverEnabled: true
                background: Rectangle {
                    radius: 20
                    color: ok.hovered ? Qt.lighter(Theme.accent, 1.08) : Theme.accent
                }
                contentItem: PlainText {
                    text: qsTr("确定")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: dialog.close()
            }
        }
    }

    onClosed: {
        AlertCenter.answer(dialog.alertId, false)
        dialog.destroy()
    }
    Component.onDestruction: AlertCenter.answer(dialog.alertId, false)
}
