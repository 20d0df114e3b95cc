pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// A turning arc: the busy indicator of the loading overlay and of the list indicators.
Item {
    id: root

    property color color: "white"
    property real lineWidth: 3
    property bool running: visible

    implicitWidth: 32
    implicitHeight: 32

    Shape {
        id: arc
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: arc.width / 2
                centerY: arc.height / 2
                radiusX: Math.max(0, arc.width / 2 - root.lineWidth)
                radiusY: Math.max(0, arc.height / 2 - root.lineWidth)
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.running
        }
    }
}
