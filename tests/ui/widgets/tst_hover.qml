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
    }
}
