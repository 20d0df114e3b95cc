pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Core
import Vesnor.Pages
import Vesnor.Widgets

// The calling-code picker over the login page: a search box and the regions, mainland China and
// Taiwan first. Choosing one sets the login's calling code and closes the picker.
Rectangle {
    id: picker

    required property LoginController controller

    width: 300
    height: 400
    radius: 8
    color: "#FF262626"
    border.color: Theme.divider

    // Presses inside the picker stay inside it.
    MouseArea { anchors.fill: parent; onWheel: wheel => wheel.accepted = true }

    onVisibleChanged: if (visible) { search.text = ""; picker.controller.searchCountries("") }

    PlainText {
        id: title
        x: 16
        y: 14
        text: qsTr("选择地区")
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }

    Item {
        objectName: "countryPickerClose"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        width: 28
        height: 28
        SvgIcon {
            anchors.centerIn: parent
            width: 18
            height: 18
            source: "qrc:/assets/icons/ic_close.svg"
            color: Theme.textSecondary
        }
        TapHandler { onTapped: picker.visible = false }
    }

    Rectangle {
        id: searchBox
        x: 12
        y: 46
        width: parent.width - 24
        height: 34
        radius: 17
        color: "#FF2A2A2A"
        TextInput {
            id: search
            objectName: "countrySearch"
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            onTextEdited: picker.controller.searchCountries(text)
            PlainText {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: search.text.length === 0
                text: qsTr("搜索")
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    ListView {
        objectName: "countryList"
        x: 4
        y: searchBox.y + searchBox.height + 8
        width: parent.width - 8
        height: parent.height - y - 8
        clip: true
        model: picker.controller.countries
        boundsBehavior: Flickable.StopAtBounds
        delegate: Item {
            id: entry
            required property int index
            required property string name
            required property string dialCode
            width: ListView.view.width
            height: 40
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: entryHover.hovered ? "#1A2FE6AF" : "transparent"
            }
            PlainText {
                x: 12
                width: parent.width - 90
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: entry.name
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            PlainText {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: entry.dialCode
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            HoverHandler { id: entryHover; cursorShape: Qt.PointingHandCursor }
            TapHandler {
                onTapped: {
                    picker.controller.chooseCountry(entry.index)
                    picker.visible = false
                }
            }
        }
    }
}
