import QtQuick
import QtQuick.Shapes

// A turning arc that says work is going on; plain Qt Quick, like the rest of the first page.
Item {
    id: spinner

    property color color: "#0000FF"
    property bool running: true

    implicitWidth: 48
    implicitHeight: 48

    Shape {
        id: arc
        readonly property real size: Math.min(spinner.width, spinner.height)
        width: size
        height: size
        anchors.centerIn: parent

        ShapePath {
            strokeColor: spinner.color
            strokeWidth: Math.max(2, arc.size / 10)
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: arc.size / 2
                centerY: arc.size / 2
                radiusX: arc.size / 2 - arc.size / 10
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
}
