import QtQuick
import QtTest
import Vesnor.Core
import Vesnor.Widgets
import WidgetsTest

Item {
    id: scene
    width: 800
    height: 600

    // The page below the overlays: counts the clicks that reach it.
    MouseArea {
        id: page
        property int clicks: 0
        anchors.fill: parent
        onClicked: clicks++
    }

    LoadingOverlay {
        id: overlay
        anchors.fill: parent
    }

    AlertHost {
        id: host
        anchors.fill: parent
    }

    AlertProbe {
        id: probe
    }

    TestCase {
        name: "Overlays"
        when: windowShown

        function cleanup() {
            // Close what a failed test left open, so a modal dialog does not swallow the next one's clicks.
            for (let i = 0; i < 5 && AlertCenter.openCount > 0; ++i) {
                keyClick(Qt.Key_Escape)
                wait(20)
            }
            Loading.dismiss()
            tryCompare(overlay, "visible", false, 2000)
        }

        function overlayItem(name) {
            // The dialogs are drawn in the window's overlay layer but belong to the host.
            return findChild(host, name)
        }

        function test_successBlocksInputOnlyWhenAsked() {
            Loading.success("成功", false)
            tryCompare(findChild(overlay, "loadingBubble"), "opacity", 1, 2000)
            compare(findChild(overlay, "loadingText").text, "成功")
            page.clicks = 0
            mouseClick(scene, 20, 20)
            compare(page.clicks, 0)

            Loading.success("成功")
            mouseClick(scene, 20, 20)
            compare(page.clicks, 1)

            Loading.toast("已复制")
            compare(findChild(overlay, "loadingText").text, "已复制")
            mouseClick(scene, 20, 20)
            compare(page.clicks, 2)
        }

        // A service's toast reaches the overlay the shell placed.
        function test_toastHidesByItself() {
            probe.toastFromService("已复制")
            compare(findChild(overlay, "loadingText").text, "已复制")
            verify(overlay.visible)
            tryCompare(overlay, "visible", false, 4000)
        }

        function test_spinnerShowsUntilDismissed() {
            Loading.show()
            tryCompare(findChild(overlay, "loadingBubble"), "opacity", 1, 2000)
            verify(!findChild(overlay, "loadingText").visible)
            wait(2300)
            verify(overlay.visible)
        }

        function test_alertConfirmAndCancel_data() {
            return [{
                    "tag": "confirm",
                    "button": "alertConfirm",
                    "answer": 1
                }, {
                    "tag": "cancel",
                    "button": "alertCancel",
                    "answer": 0
                }]
        }
        function test_alertConfirmAndCancel(data) {
            probe.ask("取消", "确定", "确定要退出吗？")
            let button = null
            tryVerify(() => (button = overlayItem(data.button)) !== null, 2000)
            waitForRendering(scene) // a person clicks what has been drawn, laid out
            compare(overlayItem("alertMessage").text, "确定要退出吗？")
            compare(button.text, data.tag === "confirm" ? "确定" : "取消")
            mouseClick(button)
            tryCompare(probe, "answer", data.answer, 2000)
            tryVerify(() => overlayItem("alertMessage") === null, 2000)
        }

        // Escape (the back action) closes it with false; a click beside it does not close it.
        function test_alertClosedAnotherWayAnswersFalse() {
            probe.ask("取消", "确定", "要删除吗？")
            tryVerify(() => overlayItem("alertMessage") !== null, 2000)
            const popup = overlayItem("alertMessage")
            mouseClick(scene, 5, 5)
            wait(100)
            compare(probe.answer, -1)
            verify(overlayItem("alertMessage") !== null)
            keyClick(Qt.Key_Escape)
            tryCompare(probe, "answer", 0, 2000)
        }

        function test_customAlertClosesWithItsButton() {
            probe.askCustom("图片大小不能超过5M")
            let ok = null
            tryVerify(() => (ok = overlayItem("customAlertConfirm")) !== null, 2000)
            waitForRendering(scene)
            compare(overlayItem("customAlertMessage").text, "图片大小不能超过5M")
            compare(ok.height, 40)
            verify(!probe.customClosed)
            mouseClick(ok)
            tryCompare(probe, "customClosed", true, 2000)
        }
    }
}
