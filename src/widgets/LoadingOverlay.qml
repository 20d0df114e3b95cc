pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vesnor.Core

// The toast/spinner overlay. The shell places one above the root frame, filling the window; it
// draws the state of the Loading singleton, which services and controllers drive.
Item {
    id: root

    // What is on screen: kept while the bubble fades out, so its text does not vanish first.
    property int shownKind: Loading.None
    property string shownText: ""

    visible: Loading.visible || bubble.opacity > 0

    function take() {
        if (Loading.visible) {
            root.shownKind = Loading.kind
            root.shownText = Loading.text
        }
    }

    Connections {
        target: Loading
        function onChanged() {
            root.take()
        }
    }
    Component.onCompleted: take()

    // The clear mask of a message that must not let input through.
    MouseArea {
        id: mask
        objectName: "loadingMask"
        anchors.fill: parent
        enabled: Loading.visible && !Loading.userInteractions
        visible: enabled
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: bubble
        objectName: "loadingBubble"
        anchors.centerIn: parent
        color: Loading.backgroundColor
        radius: 8
        width: content.width + 2 * Loading.horizontalPadding
        height: content.height + 2 * Loading.verticalPadding
        opacity: Loading.visible ? 1 : 0
        scale: Loading.visible ? 1 : 0.95

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
        Behavior on scale {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }

        Column {
            id: content
            anchors.centerIn: parent
            spacing: 10

            LoadingSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.shownKind === Loading.Spinner
                running: visible && Loading.visible
                width: 36
                height: 36
                color: Loading.textColor
            }

            // A check mark for success, a cross for an error.
            Shape {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.shownKind === Loading.Success || root.shownKind === Loading.Error
                width: 36
                height: 36
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeColor: Loading.textColor
                    strokeWidth: 3
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    PathSvg {
                        path: root.shownKind === Loading.Success ? "M 7 19 L 15 27 L 30 10" : "M 9 9 L 27 27 M 27 9 L 9 27"
                    }
                }
            }

            PlainText {
                id: message
                objectName: "loadingText"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.shownText !== ""
                text: root.shownText
                color: Loading.textColor
                font.family: Theme.fontFamily
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                width: Math.min(implicitWidth, Math.max(120, root.width * 0.6))
            }
        }
    }
}
