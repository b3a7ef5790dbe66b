import QtQuick

// A list whose rows do not light up under the pointer.
StyledListView {
    itemContainerStyle: DisableHoverStyle {}
}
