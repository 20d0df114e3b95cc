import QtQuick
import Vesnor.Widgets

// The pill under the feed that opens the current drama: a thin white border on white 10 %, the
// channel's label or "点击观看短剧全集".
Rectangle {
    id: button

    property string label
    signal clicked()

    width: text.implicitWidth + 44
    height: text.implicitHeight + 22
    radius: height / 2
    color: hover.hovered ? "#33FFFFFF" : "#1AFFFFFF"
    border.width: 1
    border.color: "white"

    PlainText {
        id: text
        anchors.centerIn: parent
        text: button.label.length > 0 ? button.label : qsTr("点击观看短剧全集")
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onTapped: button.clicked()
    }
}
