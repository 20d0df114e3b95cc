import QtQuick
import QtTest
import Vesnor.Core
import Vesnor.Widgets
import WidgetsTest

// The pieces side by side on the page background, for a person to look at:
// build/screenshots/widgets.png.
Item {
    id: scene
    width: 960
    height: 600

    IScaffold {
        id: gallery
        anchors.fill: parent
        title: "组件"

        Column {
            x: 24
            y: 8
            spacing: 22

            Row {
                spacing: 24
                HoverText {
                    text: "热门推荐"
                    normalPixelSize: 16
                }
                HoverText {
                    text: "悬停文字"
                    normalPixelSize: 16
                    normalColor: Theme.accent
                }
                HighlightText {
                    width: 320
                    title: "Tom & <b>Jerry</b>：猫和老鼠 tom"
                    keyword: "tom"
                }
            }

            Row {
                spacing: 16
                HoverSvgIconLabelAnimation {
                    source: Qt.resolvedUrl("data/clock.svg")
                    label: "看过"
                }
                HoverSvgIconLabelAnimation {
                    id: hoveredIcon
                    source: Qt.resolvedUrl("data/clock.svg")
                    label: "看过"
                }
                PillTab {
                    anchors.verticalCenter: parent.verticalCenter
                    model: ["全部", "电影", "电视剧", "综艺"]
                    currentIndex: 1
                }
                CustomSwitchButton {
                    anchors.verticalCenter: parent.verticalCenter
                    checked: true
                }
                CustomSwitchButton {
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Row {
                spacing: 16
                NetImageCached {
                    id: poster
                    width: 160
                    height: 100
                    source: TestEnv.pictureUrl
                }
                NetImageCached {
                    width: 160
                    height: 100
                    source: ""
                }
                CircleNetworkImage {
                    id: avatar
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 30
                    source: TestEnv.pictureUrl
                }
                CircleNetworkImage {
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 30
                }
                SubmitButton {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "提交"
                }
                SubmitButton {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 120
                    text: "提交"
                    busy: true
                }
            }

            Row {
                spacing: 24
                Rectangle {
                    width: 300
                    height: 160
                    color: "#FF1F1F1F"
                    ScrollableText {
                        anchors.fill: parent
                        anchors.margins: 12
                        text: "这是一段很长的简介文字。".repeat(30)
                    }
                }
                Rectangle {
                    width: 260
                    height: 160
                    color: "#FF1F1F1F"
                    EmptyView {
                        anchors.fill: parent
                        text: "暂无数据"
                    }
                }
                Item {
                    width: 220
                    height: 160
                    LoadingSpinner {
                        anchors.centerIn: parent
                        color: Theme.accent
                    }
                }
            }
        }
    }

    LoadingOverlay {
        anchors.fill: parent
    }

    Component {
        id: posterAgain
        NetImageCached {
            width: 61
            height: 37
            source: TestEnv.pictureUrl
        }
    }

    Component {
        id: posterSameSize
        NetImageCached {
            width: 160
            height: 100
            source: TestEnv.pictureUrl
        }
    }

    Component {
        id: posterFitted
        NetImageCached {
            width: 160
            height: 100
            fillMode: Image.PreserveAspectFit
            source: TestEnv.pictureUrl
        }
    }

    Component {
        id: posterSized
        NetImageCached {
            source: TestEnv.pictureUrl
        }
    }

    TestCase {
        name: "Gallery"
        when: windowShown

        function test_gallery() {
            tryCompare(poster, "status", Image.Ready, 5000)
            tryCompare(avatar, "status", Image.Ready, 5000)
            // Another size of the same picture is decoded anew, but read from the disk cache.
            const asked = TestEnv.pictureRequests()
            const again = posterAgain.createObject(gallery, {})
            tryCompare(again, "status", Image.Ready, 5000)
            compare(TestEnv.pictureRequests(), asked)
            again.destroy()
            // The same picture at a size already shown is not fetched or decoded again, and it is
            // the same picture as the first.
            const decoded = TestEnv.pictureDecodes()
            const same = posterSameSize.createObject(gallery, {})
            // It is drawn at once, with no loading state, placeholder or fade; so is it when an
            // item already shown is given its address (a list row that changes).
            compare(same.status, Image.Ready)
            compare(same.children[0].opacity, 1)
            compare(same.placeholder.visible, false)
            same.source = ""
            compare(same.status, Image.Null)
            same.source = TestEnv.pictureUrl
            compare(same.status, Image.Ready)
            compare(same.placeholder.visible, false)
            compare(TestEnv.pictureDecodes(), decoded)
            compare(TestEnv.pictureRequests(), asked)
            const shown = same.children[0]
            const first = poster.children[0]
            compare(Qt.size(shown.implicitWidth, shown.implicitHeight), Qt.size(first.implicitWidth, first.implicitHeight))
            // Decoded at the size shown: cropping covers it, fitting stays inside it, and the
            // 320 x 240 file is scaled down, not kept whole.
            compare(Qt.size(first.implicitWidth, first.implicitHeight), Qt.size(160, 120))
            same.destroy()
            const fitted = posterFitted.createObject(gallery, {})
            tryCompare(fitted, "status", Image.Ready, 5000)
            const fit = fitted.children[0]
            compare(Qt.size(fit.implicitWidth, fit.implicitHeight), Qt.size(134, 100))
            fitted.destroy()
            // Shown again after other pictures pushed it out of the engine's own cache (which keeps
            // 2 MB of pictures no item shows), a picture still in memory is drawn at once, without a
            // loading state or placeholder; an item given its address later draws it at once too.
            const kept = posterSized.createObject(gallery, {width: 150, height: 90})
            tryCompare(kept, "status", Image.Ready, 5000)
            kept.destroy()
            for (let i = 0; i < 10; ++i) {
                const other = posterSized.createObject(gallery, {width: 319 - i, height: 239 - i})
                tryCompare(other, "status", Image.Ready, 5000)
                other.destroy()
            }
            wait(50)
            const decodedBefore = TestEnv.pictureDecodes()
            const shownAgain = posterSized.createObject(gallery, {width: 150, height: 90})
            compare(shownAgain.status, Image.Ready)
            compare(shownAgain.placeholder.visible, false)
            const later = posterSized.createObject(gallery, {width: 150, height: 90, source: ""})
            compare(later.status, Image.Null)
            later.source = TestEnv.pictureUrl
            compare(later.status, Image.Ready)
            compare(TestEnv.pictureDecodes(), decodedBefore)
            shownAgain.destroy()
            later.destroy()

            mouseMove(hoveredIcon, hoveredIcon.width / 2, hoveredIcon.height / 2)
            Loading.toast("已复制到剪贴板")
            wait(400)
            waitForRendering(gallery)
            let saved = false
            scene.grabToImage(result => {
                saved = result.saveToFile(TestEnv.screenshotDir + "/widgets.png")
            })
            tryVerify(() => saved, 5000)
        }
    }
}
