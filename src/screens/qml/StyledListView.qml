import QtQuick

// A list whose rows take their look from its item container style, which each list kind chooses.
ListView {
    property ItemContainerStyle itemContainerStyle: null

    clip: true
    boundsBehavior: Flickable.StopAtBounds
}
