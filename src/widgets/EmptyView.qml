import QtQuick

// What an empty list shows instead of its rows.
Item {
    id: root

    property string text

    implicitHeight: message.y + message.implicitHeight

    PlainText {
        id: message
        objectName: "emptyMessage"
        y: 50
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.width)
        text: root.text
        color: "#FF666666"
        font.family: Theme.fontFamily
        font.pixelSize: 22
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
