pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Widgets
import QtQuick.Controls
import Vesnor.Pages

// The language dialog. The root frame holds one instance; the tool bar's menu calls show().
Popup {
    id: root

    objectName: "languageDialog"

    // Starts from the language in use, so a choice dismissed earlier is not shown again.
    function show() {
        LanguageController.resetSelection();
        open();
    }

    width: 540
    height: 420
    anchors.centerIn: Overlay.overlay
    padding: 0
    modal: true
    // Clicking beside the card must not lose the viewer's choice; Escape behaves like the close icon.
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: LanguageController.setOpen(true)
    onClosed: {
        LanguageController.resetSelection()
        LanguageController.setOpen(false)
    }

    Overlay.modal: Rectangle {
        color: "transparent"
    }

    background: Rectangle {
        color: "#FF1F1F1F"
        radius: 8
    }

    Connections {
        target: LanguageController
        function onCloseRequested() {
            root.close();
        }
    }

    Rectangle {
        id: titleBar
        objectName: "languageTitleBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        color: "#FF333333"
        radius: 8

        // Only the card's top corners are round: square off the bar's lower ones.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }

        PlainText {
            objectName: "languageTitle"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("简繁转换")
            color: "#FFBBBBBB"
            font.pixelSize: 18
        }

        Item {
            id: closeButton
            objectName: "languageClose"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32

            Repeater {
                model: [45, -45]
                delegate: Rectangle {
                    required property int modelData
                    anchors.centerIn: parent
                    width: 18
                    height: 2
                    radius: 1
                    rotation: modelData
                    color: closeHover.hovered ? "#FFFFFFFF" : "#FFBBBBBB"
                    antialiasing: true
                }
            }

            HoverHandler {
                id: closeHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: root.close()
            }
        }
    }

    Item {
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        Column {
            anchors.centerIn: parent

            Repeater {
                model: LanguageController.languages
                delegate: Item {
                    id: languageRow
                    required property var modelData
                    readonly property bool selected: LanguageController.selection === modelData.type

                    objectName: "languageRow" + modelData.type
                    width: 200
                    height: rowContent.implicitHeight + 20

                    Row {
                        id: rowContent
                        y: 10
                        spacing: 12

                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            sourceSize.width: 40
                            sourceSize.height: 40
                            smooth: true
                            source: languageRow.selected ? "qrc:/assets/images/icon_language_selected.png"
                                                         : "qrc:/assets/images/icon_language_unselected.png"
                        }
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            // Each language is named in its own script: never translated.
                            text: languageRow.modelData.label
                            color: languageRow.selected ? "#FFFFFFFF" : "#FFBBBBBB"
                            font.pixelSize: 16
                        }
                    }

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        onTapped: LanguageController.updateLanguage(languageRow.modelData.type)
                    }
                }
            }

            Item {
                width: 1
                height: 40
            }

            Rectangle {
                id: submitButton
                objectName: "languageConfirm"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 36
                radius: 18
                color: submitHover.hovered ? Qt.lighter("#FF2FE6AF", 1.12) : "#FF2FE6AF"

                PlainText {
                    anchors.centerIn: parent
                    text: qsTr("确认")
                    color: "#FFFFFFFF"
                    font.pixelSize: 14
                }

                HoverHandler {
                    id: submitHover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: LanguageController.onConfirm()
                }
            }
        }
    }
}
