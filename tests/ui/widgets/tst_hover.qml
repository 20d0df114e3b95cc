import QtQuick
import QtTest
import Vesnor.Widgets

Item {
    id: scene
    width: 400
    height: 200

    HoverText {
        id: hoverText
        x: 20
        y: 20
        text: "看过"
        normalColor: "#FFBBBBBB"
        hoverColor: "#FF2FE6AF"
        normalPixelSize: 14
        hoverPixelSize: 16
    }

    HoverSvgIconLabelAnimation {
        id: iconButton
        x: 200
        y: 20
        source: Qt.resolvedUrl("data/clock.svg")
        label: "看过"
    }

    // Tinting keeps the shape's alpha: a picture half opaque, half clear, drawn in red at twice its size.
    SvgIcon {
        id: rasterIcon
        x: 20
        y: 120
        width: 40
        height: 20
        source: Qt.resolvedUrl("data/half_badge.png")
        color: "#FFFF0000"
    }
    SvgIcon {
        id: vectorIcon
        x: 80
        y: 120
        width: 24
        height: 24
        source: Qt.resolvedUrl("data/clock.svg")
        color: "#FF00FF00"
    }

    SignalSpy {
        id: clicks
        target: iconButton
        signalName: "clicked"
    }

    TestCase {
        name: "Hover"
        when: windowShown

        function init() {
            mouseMove(scene, 390, 190)
            tryCompare(hoverText, "color", hoverText.normalColor)
            tryCompare(findChild(iconButton, "hoverIcon"), "scale", 1)
        }

        // The hover style is reached by animation, not at once, and not much faster than 200 ms.
        function test_textEasesIntoTheHoverStyle() {
            const started = Date.now()
            mouseMove(hoverText, 5, 5)
            verify(hoverText.hovered)
            verify(!Qt.colorEqual(hoverText.color, hoverText.hoverColor), "the colour animates")
            tryVerify(() => Qt.colorEqual(hoverText.color, hoverText.hoverColor), 2000)
            verify(Date.now() - started >= 150, "took " + (Date.now() - started) + " ms")
            compare(hoverText.font.pixelSize, 16)

            mouseMove(scene, 390, 190)
            verify(!hoverText.hovered)
            tryVerify(() => Qt.colorEqual(hoverText.color, hoverText.normalColor), 2000)
            compare(hoverText.font.pixelSize, 14)
        }

        function test_iconShrinksAndTheLabelFadesIn() {
            const icon = findChild(iconButton, "hoverIcon")
            const label = findChild(iconButton, "hoverLabel")
            compare(label.opacity, 0)
            const restY = icon.y
            mouseMove(iconButton, iconButton.width / 2, iconButton.height / 2)
            verify(label.opacity < 0.5, "the label fades in, it does not pop")
            tryCompare(label, "opacity", 1, 2000)
            tryCompare(icon, "scale", 0.75, 2000)
            verify(icon.y < restY, "the icon rises")
            // The label sits under the shrunken icon, inside the button.
            verify(label.y >= icon.y + icon.height * 0.875 - 1)
            verify(label.y + label.height <= iconButton.height + 1)

            mouseClick(iconButton)
            compare(clicks.count, 1)

            mouseMove(scene, 390, 190)
            tryCompare(label, "opacity", 0, 2000)
            tryCompare(icon, "y", restY, 2000)
        }
    
        function test_iconsAreTintedInsideTheirShape() {
            verify(rasterIcon.valid)
            compare(rasterIcon.implicitWidth, 20)
            const raster = grabImage(rasterIcon)
            compare(raster.pixel(10, 10), Qt.rgba(1, 0, 0, 1))
            // (the grab shows the scene behind the clear half)
            compare(raster.pixel(30, 10), grabImage(scene).pixel(rasterIcon.x + 30, rasterIcon.y + 10))
            verify(raster.pixel(30, 10) !== Qt.rgba(1, 0, 0, 1))
            verify(vectorIcon.valid)
            const vector = grabImage(vectorIcon)
            let green = 0
            for (let x = 0; x < 24; ++x)
                for (let y = 0; y < 24; ++y)
                    if (vector.pixel(x, y).a > 0.9 && vector.pixel(x, y).g > 0.9 && vector.pixel(x, y).r < 0.1)
                        ++green
            verify(green > 10, "the clock's outline is drawn in the tint")
        }
    }
}
