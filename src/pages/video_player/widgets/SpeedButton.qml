import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The picture of the current rate; opens the list of rates. Tinted accent while the list is open.
Item {
    id: button

    required property PlayerCoreController controller
    required property VideoControlsState controlsState
    readonly property bool open: controlsState.speedMenuOpen

    implicitWidth: 40 + 16
    implicitHeight: 56

    SvgIcon {
        id: picture
        objectName: "speedPicture"
        anchors.centerIn: parent
        width: 40
        height: 20
        source: button.controller ? button.controller.rateIcon : ""
        color: button.open ? Theme.accent : "#B3FFFFFF"

        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: containsMouse ? button.controlsState.speedButtonEntered()
                                                  : button.controlsState.speedButtonExited()
            onClicked: button.controlsState.toggleSpeedMenu()
        }
    }

    ChoiceMenu {
        objectName: "speedMenu"
        visible: button.open
        anchors.horizontalCenter: parent.horizontalCenter
        y: picture.y + picture.height - 50 - height
        choices: button.controller ? button.controller.playRates : null
        onChosen: index => button.controlsState.chooseRate(button.controller.playRates.rateAt(index))
        onPointerEntered: button.controlsState.speedMenuEntered()
        onPointerExited: if (button.open) button.controlsState.speedMenuExited()
    }
}
