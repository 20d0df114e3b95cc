import QtQuick
import QtTest
import Vesnor.Core
import Vesnor.Widgets
import WidgetsTest

Item {
    id: scene
    width: 800
    height: 600

    // The page below the pop-up: counts the clicks that reach it.
    MouseArea {
        id: page
        property int clicks: 0
        anchors.fill: parent
        onClicked: clicks++
    }

    Component {
        id: toolbarComponent
        AdToolbar {
            property int finishes: 0
            property int adFrees: 0
            // Every counter text shown, in order.
            property var shown: []
            x: 20
            y: 20
            onFinished: finishes++
            onAdFree: adFrees++
            onSecondsLeftChanged: if (secondsLeft > 0) shown = shown.concat([secondsLeft + "s"])
        }
    }

    AdAlertHost {
        id: host
        anchors.fill: parent
    }

    AdAlertProbe {
        id: probe
    }

    TestCase {
        name: "AdToolbar"
        when: windowShown

        function makeBar(properties) {
            const bar = createTemporaryObject(toolbarComponent, scene, properties)
            verify(bar)
            return bar
        }

        // 3, 2, 1, one a second; then the counter goes and the finish runs, once.
        function test_countsDownThenFinishesOnce() {
            const bar = makeBar({countDownTime: 3})
            const counter = findChild(bar, "adCountdown")
            verify(counter.visible)
            compare(counter.text, "3s")
            compare(bar.shown, ["3s"])
            tryCompare(bar, "finishes", 1, 5000)
            compare(bar.shown, ["3s", "2s", "1s"])
            verify(!counter.visible)
            wait(1500)
            compare(bar.finishes, 1)
        }

        function test_withoutCountdownOnlyTheButtonsEndIt_data() {
            return [{tag: "zero", countDownTime: 0}, {tag: "negative", countDownTime: -3}]
        }
        function test_withoutCountdownOnlyTheButtonsEndIt(data) {
            const bar = makeBar({countDownTime: data.countDownTime, showClose: true})
            verify(!findChild(bar, "adCountdown").visible)
            wait(1300)
            compare(bar.finishes, 0)
            mouseClick(findChild(bar, "adCloseButton"))
            compare(bar.finishes, 1)
        }

        function test_closeButtonOnlyWithTheFlag_data() {
            return [{tag: "with close", showClose: true}, {tag: "without close", showClose: false}]
        }
        function test_closeButtonOnlyWithTheFlag(data) {
            const bar = makeBar({countDownTime: 0, showClose: data.showClose})
            const close = findChild(bar, "adCloseButton")
            compare(close.visible, data.showClose)
            const adFree = findChild(bar, "adFreeButton")
            verify(adFree.visible)
            verify(adFree.width >= 48 && adFree.height >= 28)
            mouseClick(adFree)
            compare(bar.adFrees, 1)
            compare(bar.finishes, 0)
        }

        // A bar that goes away mid-countdown never finishes.
        function test_goneBarNeverFinishes() {
            const bar = makeBar({countDownTime: 1})
            let finished = false
            bar.finished.connect(() => finished = true)
            bar.destroy()
            wait(1500)
            verify(!finished)
        }
    }

    TestCase {
        name: "AdAlertHost"
        when: windowShown

        function cleanup() {
            if (AdAlert.isOpen)
                AdAlert.close()
            tryCompare(host, "visible", false, 1000)
            // The closed dialog is gone before the next opening, so no test finds the old one.
            tryVerify(() => findChild(host, "adAlertDialog") === null, 1000)
        }

        function dialog() {
            return findChild(host, "adAlertDialog")
        }

        // The picture decides the size once loaded; a tap beside it does nothing; the countdown
        // closes it.
        function test_loadedPictureSizesTheDialogAndTheCountdownClosesIt() {
            probe.show(TestEnv.pictureUrl, 2)
            tryVerify(() => dialog() && dialog().visible, 2000)
            // The 320 x 240 picture just reaches 400 x 300.
            tryCompare(dialog(), "width", 400, 5000)
            compare(dialog().height, 300)
            verify(findChild(host, "adAlertPicture").visible)
            const bar = findChild(host, "adAlertToolbar")
            const inDialog = bar.mapToItem(dialog(), 0, 0)
            compare(inDialog.y, 16)
            compare(dialog().width - inDialog.x - bar.width, 30)
            verify(findChild(bar, "adCloseButton").visible)
            compare(findChild(bar, "adCountdown").text, "2s")
            // The picture is drawn, not only laid out: inside the dialog it differs from the dimmed page.
            tryVerify(() => {
                const image = grabImage(scene)
                return !Qt.colorEqual(image.pixel(250, 400), image.pixel(20, 20))
            }, 2000)
            grabImage(scene).save(TestEnv.screenshotDir + "/widgets_ad_alert.png")

            page.clicks = 0
            mouseClick(scene, 20, 20)
            compare(page.clicks, 0)
            verify(AdAlert.isOpen)

            tryCompare(probe, "action", "closed", 4000)
            verify(!host.visible)
        }

        function test_eachActionEndsIt_data() {
            return [
                {tag: "picture", target: "adAlertPicture", action: "pictureTapped"},
                {tag: "ad-free", target: "adFreeButton", action: "adFree"},
                {tag: "close", target: "adCloseButton", action: "closed"},
            ]
        }
        function test_eachActionEndsIt(data) {
            probe.show(TestEnv.pictureUrl, 0)
            tryVerify(() => dialog() && dialog().width === 400, 5000)
            verify(!findChild(host, "adCountdown").visible)
            const target = data.target === "adAlertPicture"
                    ? findChild(host, "adAlertPicture") : findChild(findChild(host, "adAlertToolbar"), data.target)
            // The picture is tapped away from the tool bar.
            if (data.target === "adAlertPicture")
                mouseClick(target, 40, target.height - 40)
            else
                mouseClick(target)
            tryCompare(probe, "action", data.action, 1000)
        }

        // A picture that never loads leaves the size the dialog had before loading.
        function test_pictureThatNeverLoadsKeepsThePreloadSize() {
            probe.show("http://127.0.0.1:1/never.png", 0)
            tryVerify(() => dialog() && dialog().visible, 2000)
            wait(800)
            compare(dialog().width, 520)
            compare(dialog().height, 390)
            verify(!findChild(host, "adAlertPicture").visible)
            verify(findChild(host, "adAlertToolbar").visible)
        }
    }
}
