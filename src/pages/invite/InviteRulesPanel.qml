import QtQuick
import QtQuick.Layouts
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// "规则说明": the server's rules as plain paragraphs (the controller reads the markup without
// loading anything it names), scrollable.
Rectangle {
    objectName: "inviteRules"
    radius: 8
    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        PlainText {
            text: qsTr("规则说明")
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }
        Flickable {
            id: rules
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: ruleText.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            PlainText {
                id: ruleText
                objectName: "ruleText"
                width: rules.width
                visible: text.length > 0
                text: InviteController.ruleText
                wrapMode: Text.Wrap
                lineHeight: 1.4
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }
}
