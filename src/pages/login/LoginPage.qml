pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The phone login: calling code, phone number, SMS code and the login button. Built for each opening
// of the sign-in dialog, with its own controller, so nothing typed before is still there.
Item {
    id: page
    objectName: "loginPage"

    readonly property LoginController controller: LoginController {}
    readonly property int fieldWidth: 400

    PlainText {
        objectName: "loginTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 34
        text: qsTr("手机号登录")
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.weight: Font.Medium
    }

    Column {
        x: (page.width - page.fieldWidth) / 2
        y: 100
        width: page.fieldWidth
        spacing: 0

        Row {
            width: parent.width
            spacing: 10

            // The calling code; a tap opens the picker.
            Rectangle {
                objectName: "loginCountryButton"
                width: 96
                height: 44
                radius: 22
                color: countryHover.hovered ? "#FF333333" : "#FF2A2A2A"
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    PlainText {
                        objectName: "loginCountryCode"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.controller.countryCode
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                    }
                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        rotation: 90
                        source: "qrc:/assets/icons/ic_chevron_right.svg"
                        color: Theme.textSecondary
                    }
                }
                HoverHandler { id: countryHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: picker.visible = true }
            }

            InputBox {
                id: phoneBox
                objectName: "loginPhone"
                width: parent.width - 106
                hint: qsTr("请输入手机号")
                maxLength: page.controller.phoneMaxLength
                text: page.controller.phoneNumber
                onEdited: text => page.controller.phoneNumber = text
            }
        }

        // The warning keeps its line so the fields below do not move.
        Item {
            width: parent.width
            height: 30
            PlainText {
                objectName: "loginPhoneWarning"
                x: 116
                anchors.verticalCenter: parent.verticalCenter
                visible: page.controller.showPhoneWarning
                text: qsTr("请输入有效手机号")
                color: "#FFFF5A5A"
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }

        Row {
            width: parent.width
            spacing: 10

            InputBox {
                objectName: "loginCode"
                width: parent.width - 150
                hint: qsTr("请输入验证码")
                maxLength: 6
                text: page.controller.code
                onEdited: text => page.controller.code = text
            }

            Rectangle {
                objectName: "loginGetCode"
                readonly property bool usable: !page.controller.resendLocked && !page.controller.sendingCode
                width: 140
                height: 44
                radius: 22
                color: "transparent"
                border.color: usable ? Theme.accent : Theme.textMuted
                opacity: page.controller.sendingCode ? 0.5 : 1
                PlainText {
                    objectName: "loginGetCodeText"
                    anchors.centerIn: parent
                    text: page.controller.codeText
                    color: parent.usable ? Theme.accent : Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                HoverHandler { cursorShape: parent.usable ? Qt.PointingHandCursor : Qt.ArrowCursor }
                TapHandler {
                    enabled: !page.controller.sendingCode
                    onTapped: page.controller.onGetCode()
                }
            }
        }

        Item { width: 1; height: 46 }

        SubmitButton {
            objectName: "loginButton"
            width: parent.width
            text: qsTr("登录")
            enabled: page.controller.isLoginEnabled
            busy: page.controller.signingIn
            onClicked: page.controller.onLogin()
        }
    }

    CountryPicker {
        id: picker
        objectName: "countryPicker"
        anchors.centerIn: parent
        visible: false
        controller: page.controller
    }
}
