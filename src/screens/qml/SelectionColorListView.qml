import QtQuick

// A list whose chosen row keeps its own highlight. Choosing a row reports its entry.
ListView {
    id: list

    property ItemContainerStyle itemContainerStyle: ItemSelectedStyle {}

    signal itemSelected(QtObject item)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: -1
    // A rebuilt menu starts with nothing chosen.
    onModelChanged: currentIndex = -1
}
