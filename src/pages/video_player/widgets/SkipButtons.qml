import QtQuick
import Vesnor.Pages

// The skip buttons stacked above the seek bar: the opening-setting button at the left, the skip and
// the ending-setting / reset buttons at the right.
Item {
    id: buttons

    required property PlayerCoreController controller
    required property var engine
    property bool dragged: false

    height: 36

    SkipButtonsState {
        id: state
        controller: buttons.controller
        engine: buttons.engine
        dragged: buttons.dragged
    }

    SkipPointButton {
        objectName: "customSkipOpeningSettingButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        shown: state.openingSettingShown
        text: state.openingSettingText
        onPressed: state.pressOpeningSetting()
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 12
        layoutDirection: Qt.RightToLeft

        SkipPointButton {
            objectName: "customSkipOpeningButton"
            shown: state.skipOpeningShown
            text: qsTr("跳过片头")
            onPressed: state.pressSkipOpening()
        }
        SkipPointButton {
            objectName: "customSkipEndingButton"
            shown: state.skipEndingShown
            text: qsTr("播放下一集")
            onPressed: state.pressSkipEnding()
        }
        SkipPointButton {
            objectName: "customSkipEndingSettingButton"
            shown: state.endingSettingShown
            text: state.endingSettingText
            onPressed: state.pressEndingSetting()
        }
        SkipPointButton {
            objectName: "customSkipResetButton"
            shown: state.resetShown
            text: qsTr("重设全集片头与片尾时间")
            onPressed: state.pressReset()
        }
    }
}
