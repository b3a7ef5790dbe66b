import QtQuick

// A list whose rows do not light up under the pointer.
ListView {
    property ItemContainerStyle itemContainerStyle: DisableHoverStyle {}

    clip: true
    boundsBehavior: Flickable.StopAtBounds
}
