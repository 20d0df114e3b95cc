pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window

// Thin grips along the edges and corners of a frameless window that hand resizing to the window
// manager.
Item {
    id: edges

    required property Window window
    readonly property int grip: 6

    component Grip: MouseArea {
        required property int edgesToResize
        hoverEnabled: true
        onPressed: edges.window.startSystemResize(edgesToResize)
    }

    Grip { edgesToResize: Qt.LeftEdge; x: 0; y: edges.grip; width: edges.grip; height: parent.height - 2 * edges.grip; cursorShape: Qt.SizeHorCursor }
    Grip { edgesToResize: Qt.RightEdge; x: parent.width - edges.grip; y: edges.grip; width: edges.grip; height: parent.height - 2 * edges.grip; cursorShape: Qt.SizeHorCursor }
    Grip { edgesToResize: Qt.TopEdge; x: edges.grip; y: 0; width: parent.width - 2 * edges.grip; height: edges.grip; cursorShape: Qt.SizeVerCursor }
    Grip { edgesToResize: Qt.BottomEdge; x: edges.grip; y: parent.height - edges.grip; width: parent.width - 2 * edges.grip; height: edges.grip; cursorShape: Qt.SizeVerCursor }
    Grip { edgesToResize: Qt.LeftEdge | Qt.TopEdge; x: 0; y: 0; width: edges.grip; height: edges.grip; cursorShape: Qt.SizeFDiagCursor }
    Grip { edgesToResize: Qt.RightEdge | Qt.BottomEdge; x: parent.width - edges.grip; y: parent.height - edges.grip; width: edges.grip; height: edges.grip; cursorShape: Qt.SizeFDiagCursor }
    Grip { edgesToResize: Qt.RightEdge | Qt.TopEdge; x: parent.width - edges.grip; y: 0; width: edges.grip; height: edges.grip; cursorShape: Qt.SizeBDiagCursor }
    Grip { edgesToResize: Qt.LeftEdge | Qt.BottomEdge; x: 0; y: parent.height - edges.grip; width: edges.grip; height: edges.grip; cursorShape: Qt.SizeBDiagCursor }
}
