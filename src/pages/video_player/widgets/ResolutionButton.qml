import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The name of the resolution being played; opens the list of the episode's resolutions.
Item {
    id: button

    required property var controller
    required property VideoControlsState controlsState
    readonly property bool open: controlsState.resolutionMenuOpen
    readonly property var resolutions: controller ? controller.resolutions : []
    readonly property var current: controller ? controller.currentResolution : ({})

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 56

    Text {
        id: label
        objectName: "resolutionLabel"
        anchors.centerIn: parent
        text: button.current && button.current.name !== undefined ? button.current.name : ""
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
        choices: button.resolutions.map(r => r.name)
        currentIndex: {
            const id = button.current ? button.current.id : undefined
            return button.resolutions.findIndex(r => r.id === id)
        }
        onChosen: index => button.controlsState.chooseResolution(button.resolutions[index].id)
        onPointerEntered: button.controlsState.resolutionMenuEntered()
        onPointerExited: if (button.open) button.controlsState.resolutionMenuExited()
    }
}
