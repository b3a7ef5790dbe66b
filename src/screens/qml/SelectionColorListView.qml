import QtQuick
import Wexa

// A list whose chosen row keeps its own highlight. Choosing a row reports its entry.
StyledListView {
    id: list

    itemContainerStyle: ItemSelectedStyle {}

    signal itemSelected(MasterPageItem item)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: -1
    // A rebuilt menu starts with nothing chosen.
    onModelChanged: currentIndex = -1
}
