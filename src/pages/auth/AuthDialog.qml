pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The sign-in dialog over the whole window while AuthPage is open: a see-through barrier that takes
// every press (a tap beside the card does not close it) and the 540 x 420 card in the middle. Its
// page is built for each opening and goes when the dialog closes, with its controller.
Item {
    id: layer
    objectName: "authLayer"

    visible: AuthPage.isOpen

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: card
        objectName: "authDialog"
        anchors.centerIn: parent
        width: 540
        height: 420
        radius: 8
        clip: true
        color: Theme.surface
        border.color: Theme.divider

        Loader {
            objectName: "authPageLoader"
            anchors.fill: parent
            active: AuthPage.isOpen
            source: "../login/LoginPage.qml"
        }

        Item {
            objectName: "authClose"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10
            width: 32
            height: 32

            SvgIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                source: "qrc:/assets/icons/ic_close.svg"
                color: closeHover.hovered ? "white" : Theme.textSecondary
            }
            HoverHandler {
                id: closeHover
                cursorShape: Qt.PointingHandCursor
            }
            // Takes the press for itself: the page under the dialog must not see the click too.
            TapHandler {
                gesturePolicy: TapHandler.WithinBounds
                onTapped: AuthPage.close()
            }
        }
    }
}
