import QtQuick
import QtTest
import Vesnor.Widgets

Item {
    id: scene
    width: 600
    height: 500

    PillTab {
        id: tabs
        x: 10
        y: 10
        model: ["全部", "电影", "电视剧"]
    }
    SignalSpy {
        id: activated
        target: tabs
        signalName: "activated"
    }

    CustomSwitchButton {
        id: toggle
        x: 10
        y: 60
    }

    SubmitButton {
        id: submit
        x: 10
        y: 100
        text: "提交"
    }
    SignalSpy {
        id: submitted
        target: submit
        signalName: "clicked"
    }

    HighlightText {
        id: highlight
        x: 10
        y: 160
        width: 300
        title: "Tom & <b>Jerry</b> tom"
        keyword: "TOM"
    }

    EmptyView {
        id: empty
        x: 300
        y: 0
        width: 300
        height: 200
        text: "暂无数据"
    }

    ListView {
        id: list
        x: 10
        y: 200
        width: 200
        height: 200
        model: 50
        clip: true
        delegate: Rectangle {
            required property int index
            width: 200
            height: 40
            color: index % 2 ? "#333" : "#444"
        }
    }
    CustomSideScrollbar {
        id: bar
        x: 214
        y: 200
        height: 200
        flickable: list
    }

    PageTransition {
        id: pages
        x: 300
        y: 250
        width: 200
        height: 200
        initialItem: Rectangle {
            color: "red"
        }
    }
    Component {
        id: secondPage
        Rectangle {
            color: "blue"
        }
    }

    // Texts from the backend or other viewers, holding markup.
    readonly property string markup: "<b>粗</b> &amp; <img src=\"qrc:/nothing.png\"> <i>x</i>"
    PlainText {
        id: plain
        x: 10
        y: 420
        text: scene.markup
    }
    HoverText {
        id: hoverText
        x: 10
        y: 440
        text: scene.markup
    }
    ScrollableText {
        id: scrollable
        x: 10
        y: 460
        width: 580
        height: 30
        text: scene.markup
    }
    TextMetrics {
        id: literal
        text: scene.markup
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function test_pillTabSelectsTheClickedTab() {
            compare(tabs.currentIndex, 0)
            const film = findChild(tabs, "pill1")
            verify(film.width > 0)
            verify(!film.selected)
            mouseClick(film)
            compare(tabs.currentIndex, 1)
            compare(activated.count, 1)
            compare(activated.signalArguments[0][0], 1)
            verify(film.selected)
            verify(!findChild(tabs, "pill0").selected)
            tryVerify(() => Qt.colorEqual(film.background.color, "#FF2FE6AF"), 1000)
        }

        function test_switchSaysWhatItIs() {
            const label = findChild(toggle, "switchLabel")
            const knob = findChild(toggle, "switchKnob")
            verify(!toggle.checked)
            compare(label.text, "关闭")
            verify(label.x > knob.x, "the label sits on the free side")
            mouseClick(toggle)
            verify(toggle.checked)
            compare(label.text, "开启")
            tryVerify(() => knob.x > label.x + label.width, 1000)
            mouseClick(toggle)
            compare(label.text, "关闭")
        }

        function test_busySubmitButtonDoesNotSubmitAgain() {
            mouseClick(submit)
            compare(submitted.count, 1)
            submit.busy = true
            mouseClick(submit)
            compare(submitted.count, 1)
            submit.busy = false
            submit.enabled = false
            mouseClick(submit)
            compare(submitted.count, 1)
            compare(submit.opacity, 0.5)
            submit.enabled = true
        }

        function test_highlightShowsTitleCharactersLiterally() {
            compare(highlight.textFormat, Text.StyledText)
            verify(highlight.text.indexOf("&lt;b&gt;") >= 0, highlight.text)
            compare(highlight.text.split("<font").length - 1, 2)
            highlight.keyword = "xyz"
            compare(highlight.textFormat, Text.PlainText)
            compare(highlight.text, "Tom & <b>Jerry</b> tom")
            highlight.keyword = ""
            compare(highlight.text, "Tom & <b>Jerry</b> tom")
            highlight.keyword = "TOM"
        }

        function test_serverTextIsShownAsWritten_data() {
            return [
                { tag: "plain text", shown: plain },
                { tag: "hover text", shown: hoverText },
                { tag: "scrollable text", shown: scrollable.flickable.contentItem.children[0] }
            ]
        }
        function test_serverTextIsShownAsWritten(data) {
            compare(data.shown.textFormat, Text.PlainText)
            compare(data.shown.text, scene.markup)
            // Every written character is drawn: no tag was read as markup.
            literal.font = data.shown.font
            fuzzyCompare(data.shown.implicitWidth, literal.advanceWidth, 2)
        }

        function test_emptyViewPlacesItsMessage() {
            const message = findChild(empty, "emptyMessage")
            compare(message.y, 50)
            compare(message.font.pixelSize, 22)
            verify(Qt.colorEqual(message.color, "#FF666666"))
            fuzzyCompare(message.x + message.width / 2, empty.width / 2, 1)
        }

        function test_scrollbarFollowsAndDrivesTheList() {
            const thumb = findChild(bar, "scrollThumb")
            verify(bar.visible)
            // 200 of 2000 would be 20 pixels: the minimum length keeps it easy to grab.
            compare(thumb.height, 24)
            compare(thumb.y, 0)
            list.contentY = 900 // half way
            fuzzyCompare(thumb.y, (200 - thumb.height) / 2, 1)
            // Drag the thumb to the bottom: the list reaches its end.
            mousePress(thumb, 3, 5)
            mouseMove(thumb, 3, 5 + 200, -1, Qt.LeftButton)
            mouseRelease(thumb, 3, 5 + 200)
            fuzzyCompare(list.contentY, 1800, 1)
            // A click on the track above the thumb pages up.
            mouseClick(bar, 3, 5)
            fuzzyCompare(list.contentY, 1600, 1)
            list.contentY = 0
        }

        function test_pageTransitionSlidesAndFades() {
            compare(pages.duration, 400)
            pages.push(secondPage)
            // The new page starts from the transition's first values: it slides and fades in.
            verify(pages.busy)
            verify(pages.currentItem.opacity < 1)
            verify(pages.currentItem.x > 0)
            tryCompare(pages, "busy", false, 3000)
            compare(pages.depth, 2)
            compare(pages.currentItem.x, 0)
            compare(pages.currentItem.opacity, 1)
            pages.pop()
            tryCompare(pages, "busy", false, 3000)
            compare(pages.depth, 1)
        }
    }
}
