pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic

// Switches between the pages of a dialog (sign-in, registration, code entry) with a 400 ms slide
// and fade: forward pages come in from the right, going back returns them to the right.
StackView {
    id: root

    property int duration: 400
    property real travel: 60

    clip: true

    pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: root.travel; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.duration; easing.type: Easing.OutCubic }
        }
    }
    pushExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: -root.travel; duration: root.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
        }
    }
    popEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: -root.travel; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.duration; easing.type: Easing.OutCubic }
        }
    }
    popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: root.travel; duration: root.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
        }
    }
    replaceEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: root.travel; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.duration; easing.type: Easing.OutCubic }
        }
    }
    replaceExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: -root.travel; duration: root.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: root.duration; easing.type: Easing.OutCubic }
        }
    }
}
