import QtQuick
import QtQuick.Window
import Vesnor.Pages

// The client's only window: frameless (the tool bar stands in for the title bar) and resizable from
// its edges. Its content is built only once start-up has completed.
Window {
    id: appWindow

    property bool ready: false

    title: "Vesnor"
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "transparent"
    minimumWidth: 516
    minimumHeight: 349
    visible: false

    Loader {
        id: root
        anchors.fill: parent
        active: appWindow.ready
        sourceComponent: RootPage {
            window: appWindow
        }
    }

    WindowEdges {
        anchors.fill: parent
        window: appWindow
        enabled: appWindow.visibility === Window.Windowed
    }
}
