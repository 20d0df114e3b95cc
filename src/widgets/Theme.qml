pragma Singleton
import QtQuick

// The dark look shared by every piece. Colours are #AARRGGBB.
QtObject {
    readonly property color accent: "#FF2FE6AF"
    readonly property color page: "#FF121212"
    readonly property color surface: "#FF1F1F1F"
    readonly property color divider: "#FF333333"
    readonly property color textPrimary: "#FFFFFFFF"
    readonly property color textSecondary: "#FFBBBBBB"
    readonly property color textMuted: "#FF666666"
    readonly property color placeholder: "#FF2A2A2A"
    // Requested by the designs; falls back to the system font where it is not installed.
    readonly property string fontFamily: "PingFang SC"
}
