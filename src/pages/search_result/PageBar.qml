pragma ComponentBehavior: Bound
import QtQuick
import Vesnor.Pages
import Vesnor.Widgets

// 首页, 上一页, the page numbers (an ellipsis for skipped pages), 下一页, 尾页.
Item {
    id: bar
    objectName: "pageBar"

    readonly property int current: SearchResultController.currentPage
    readonly property int total: SearchResultController.totalPages

    component WordButton: PlainText {
        id: word
        property bool enabledState: true
        signal activated()
        leftPadding: 10
        rightPadding: 10
        topPadding: 6
        bottomPadding: 6
        color: !enabledState ? "#FF555555" : (wordHover.hovered ? Theme.accent : "#FFCCCCCC")
        font.family: Theme.fontFamily
        font.pixelSize: 14
        HoverHandler { id: wordHover; cursorShape: word.enabledState ? Qt.PointingHandCursor : Qt.ArrowCursor }
        TapHandler { onTapped: if (word.enabledState) word.activated() }
    }

    Row {
        anchors.centerIn: parent
        spacing: 6

        WordButton {
            objectName: "firstPage"
            text: qsTr("首页")
            enabledState: bar.current !== 1
            onActivated: SearchResultController.goToFirstPage()
        }
        WordButton {
            objectName: "previousPage"
            text: qsTr("上一页")
            enabledState: bar.current >= 2
            onActivated: SearchResultController.goToPreviousPage()
        }
        Repeater {
            model: SearchResultController.displayPages
            delegate: Rectangle {
                id: number
                required property int modelData
                readonly property bool isEllipsis: modelData < 0
                readonly property bool isCurrent: modelData === bar.current
                objectName: isEllipsis ? "pageEllipsis" : "pageButton_" + modelData
                width: Math.max(32, numberText.implicitWidth + 16)
                height: 32
                radius: 4
                color: "transparent"
                ChosenGround {
                    anchors.fill: parent
                    radius: parent.radius
                    visible: number.isCurrent
                }
                PlainText {
                    id: numberText
                    anchors.centerIn: parent
                    text: number.isEllipsis ? "..." : number.modelData
                    color: number.isCurrent ? "white" : (numberHover.hovered && !number.isEllipsis ? Theme.accent : "#FFCCCCCC")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: number.isCurrent
                }
                HoverHandler { id: numberHover; cursorShape: number.isEllipsis ? Qt.ArrowCursor : Qt.PointingHandCursor }
                TapHandler { onTapped: if (!number.isEllipsis) SearchResultController.goToPage(number.modelData) }
            }
        }
        WordButton {
            objectName: "nextPage"
            text: qsTr("下一页")
            enabledState: bar.current < bar.total
            onActivated: SearchResultController.goToNextPage()
        }
        WordButton {
            objectName: "lastPage"
            text: qsTr("尾页")
            enabledState: bar.current !== bar.total
            onActivated: SearchResultController.goToLastPage()
        }
    }
}
