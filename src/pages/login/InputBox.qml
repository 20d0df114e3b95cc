import QtQuick
import Vesnor.Widgets

// A rounded one-line entry of the login page that takes digits only, up to maxLength, with a hint
// while it is empty.
Rectangle {
    id: box

    property alias text: input.text
    property alias input: input
    property string hint
    property int maxLength: 32

    signal edited(string text)

    implicitHeight: 44
    radius: 22
    color: "#FF2A2A2A"
    border.color: input.activeFocus ? Theme.accent : "transparent"

    TextInput {
        id: input
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        color: "white"
        selectionColor: Theme.accent
        selectedTextColor: "black"
        cursorDelegate: Rectangle { width: 1; color: "white"; visible: input.cursorVisible }
        font.family: Theme.fontFamily
        font.pixelSize: 15
        selectByMouse: true
        maximumLength: box.maxLength
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        onTextEdited: box.edited(text)

        PlainText {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0
            text: box.hint
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
    }
}
