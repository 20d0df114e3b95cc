import QtQuick

// Content page of the root frame; its view arrives with its feature.
Item {
    objectName: "discover"
}
