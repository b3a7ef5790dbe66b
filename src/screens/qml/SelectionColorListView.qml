import QtQuick
import Wexa

// A list whose chosen row keeps its own highlight. Choosing a row reports its entry.
StyledListView {
    itemContainerStyle: ItemSelectedStyle {}

    signal itemSelected(MasterPageItem item)

    currentIndex: -1
    // A rebuilt menu starts with nothing chosen.
    onModelChanged: currentIndex = -1
}
