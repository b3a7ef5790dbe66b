import QtQuick

// Rows keep their look under the pointer and when chosen; their own buttons show what is pressed.
ItemContainerStyle {
    objectName: "DisableHoverStyle"
}
