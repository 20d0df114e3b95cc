import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The name of the resolution being played; opens the list of the episode's resolutions.
Item {
    id: button

    required property PlayerCoreController controller
    required property VideoControlsState controlsState
    readonly property bool open: controlsState.resolutionMenuOpen

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 56

    PlainText {
        id: label
        objectName: "resolutionLabel"
        anchors.centerIn: parent
        text: button.controller ? button.controller.currentResolutionName : ""
        color: button.open ? Theme.accent : "#B3FFFFFF"
        font.family: Theme.fontFamily
        font.pixelSize: 14

        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: containsMouse ? button.controlsState.resolutionButtonEntered()
                                                  : button.controlsState.resolutionButtonExited()
            onClicked: button.controlsState.toggleResolutionMenu()
        }
    }

    ChoiceMenu {
        objectName: "resolutionMenu"
        visible: button.open
        anchors.horizontalCenter: parent.horizontalCenter
        // 50 above the button.
        y: label.y + label.height - 50 - height
        choices: button.controller ? button.controller.resolutions : null
        onChosen: index => button.controlsState.chooseResolution(button.controller.resolutions.idAt(index))
        onPointerEntered: button.controlsState.resolutionMenuEntered()
        onPointerExited: if (button.open) button.controlsState.resolutionMenuExited()
    }
}
