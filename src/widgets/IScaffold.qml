import QtQuick

// A page frame on the dark page background; with a title it gets a plain bar on top.
Rectangle {
    id: root

    property string title
    default property alias content: body.data
    readonly property alias body: body

    color: Theme.page

    Item {
        id: bar
        objectName: "scaffoldBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: root.title !== "" ? 56 : 0
        visible: root.title !== ""

        PlainText {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
    }
}
