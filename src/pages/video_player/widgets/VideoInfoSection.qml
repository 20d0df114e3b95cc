import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// The title's name, tags and score, and its poster beside the detail lines.
Column {
    id: section

    required property PlayerCoreController controller
    readonly property var info: controller.videoInfo

    objectName: "videoInfoSection"
    visible: info.vodName !== undefined
    topPadding: 40
    bottomPadding: 40
    spacing: 30

    PlainText {
        objectName: "videoTitle"
        width: section.width
        wrapMode: Text.Wrap
        text: section.info.vodName ?? ""
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.weight: Font.Medium
    }

    Flow {
        width: section.width
        spacing: 12

        Row {
            spacing: 6
            height: 27
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/assets/images/icon_video_info.png"
                width: 27
                height: 27
                sourceSize: Qt.size(54, 54)
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("详情")
                color: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Item { width: 44; height: 1 }
        }
        Repeater {
            model: (section.info.videoTag ?? []).filter(tag => tag.length > 0)
            delegate: Rectangle {
                required property string modelData
                height: 27
                width: tagText.implicitWidth + 30
                radius: 4
                color: "#FF262626"
                PlainText {
                    id: tagText
                    anchors.centerIn: parent
                    text: parent.modelData
                    color: "#B3FFFFFF"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
        PlainText {
            height: 27
            verticalAlignment: Text.AlignVCenter
            visible: (section.info.vodScroe ?? "").length > 0
            text: (section.info.vodScroe ?? "") + qsTr("分")
            color: "#FFFF9F1A"
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }

    Row {
        spacing: 25
        width: section.width

        NetImageCached {
            width: 216
            height: 309
            source: section.info.pic ?? ""
        }

        Column {
            id: details
            width: section.width - 216 - 25
            spacing: 22

            PlainText {
                width: details.width
                visible: text.length > 0
                wrapMode: Text.Wrap
                text: section.info.vodTitle ?? ""
                color: "#B3FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
            InfoLine {
                label: qsTr("添加：")
                value: section.info.vodAddtime ?? ""
            }
            InfoLine {
                label: qsTr("导演：")
                value: section.info.vodDirector ?? ""
            }
            InfoLine {
                label: qsTr("主演：")
                value: section.info.vodActor ?? ""
            }
            InfoLine {
                label: qsTr("简介：")
                value: section.info.vodUseContent ?? ""
            }
        }
    }

    // One labelled detail of the title; absent when the title has no such detail.
    component InfoLine: Row {
        id: line
        property string label
        property string value
        visible: value.length > 0
        width: parent ? parent.width : 0
        PlainText {
            id: labelText
            text: line.label
            color: "#B3FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        ScrollableText {
            id: valueText
            width: line.width - labelText.width
            // One to three lines; longer texts scroll inside.
            height: Math.min(3, Math.max(1, Math.ceil(probe.implicitHeight / probe.lineHeightPx))) * probe.lineHeightPx
            text: line.value
            color: "#B3FFFFFF"
            font.pixelSize: 16
            font.family: Theme.fontFamily
        }
        PlainText {
            id: probe
            readonly property real lineHeightPx: fontMetrics.height
            visible: false
            width: valueText.width - 14
            wrapMode: Text.Wrap
            text: line.value
            font.pixelSize: 16
            font.family: Theme.fontFamily
            FontMetrics {
                id: fontMetrics
                font: probe.font
            }
        }
    }
}
