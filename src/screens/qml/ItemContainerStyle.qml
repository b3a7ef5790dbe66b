import QtQuick

// The look of the rows of a list view: the row's background when pointed at, pressed and chosen.
QtObject {
    property color hoverColor: "transparent"
    property color pressedColor: "transparent"
    property color selectedColor: "transparent"
}
