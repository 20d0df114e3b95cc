import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The friend's code and the "绑定好友" button (3 : 1). When binding needs a bound phone, a cover
// over the field sends a guest to the sign-in dialog first.
Item {
    id: root
    objectName: "inviteCodeInput"

    RowLayout {
        anchors.fill: parent
        spacing: 12

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 3

            TextField {
                id: field
                objectName: "inviteCodeField"
                anchors.fill: parent
                placeholderText: qsTr("请输入好友邀请码")
                placeholderTextColor: Theme.textMuted
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                leftPadding: 16
                text: InviteController.codeInput
                onTextEdited: InviteController.codeInput = text
                onAccepted: bindButton.clicked()
                background: Rectangle {
                    radius: 8
                    color: Theme.surface
                    border.color: field.activeFocus ? Theme.accent : "transparent"
                }
            }

            MouseArea {
                objectName: "inviteCodeCover"
                anchors.fill: parent
                visible: InviteController.forceBindPhone
                cursorShape: Qt.IBeamCursor
                onClicked: InviteController.onCodeCoverTapped()
            }

            Connections {
                target: InviteController
                function onInviteCodeFocusRequested() { field.forceActiveFocus() }
            }
        }

        SubmitButton {
            id: bindButton
            objectName: "bindButton"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            implicitWidth: 0
            text: qsTr("绑定好友")
            enabled: !InviteController.isBinding
            busy: InviteController.isBinding
            onClicked: InviteController.onBindPressed()
        }
    }
}
