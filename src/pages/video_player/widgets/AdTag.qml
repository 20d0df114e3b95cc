import QtQuick
import Vesnor.Widgets

// The "广告" mark in the top-left corner of an ad picture.
Rectangle {
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: "#99000000"

    PlainText {
        id: label
        anchors.centerIn: parent
        text: qsTr("广告")
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
}
