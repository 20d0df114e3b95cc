pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window

Window {
    id: window
    width: 1400
    height: 864
    visible: true
    color: "#FF121212"
    title: "Vesnor"
    Image { anchors.centerIn: parent; source: "qrc:/assets/images/icon_logo_name_win.png"; height: 40; fillMode: Image.PreserveAspectFit }
}
