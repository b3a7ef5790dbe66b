import QtQuick

// Rows light up under the pointer and stay lit while chosen.
ItemContainerStyle {
    objectName: "ItemSelectedStyle"
    hoverColor: Qt.rgba(1, 1, 1, 0.12)
    pressedColor: Qt.rgba(1, 1, 1, 0.3)
    selectedColor: Qt.rgba(1, 1, 1, 0.22)
}
