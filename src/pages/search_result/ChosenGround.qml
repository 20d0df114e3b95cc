import QtQuick

// The blue-to-green ground of a chosen filter value and of the current page number.
Rectangle {
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#FF3A7BFF" }
        GradientStop { position: 1; color: "#FF2FE6AF" }
    }
}
