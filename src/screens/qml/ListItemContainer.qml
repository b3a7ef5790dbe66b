import QtQuick
import QtQuick.Controls

// A row of one of the two list kinds, drawn in its list's item container style. Clicking it makes
// it the list's current row.
ItemDelegate {
    id: row

    required property int index
    readonly property ListView list: ListView.view
    readonly property ItemContainerStyle containerStyle: list && list.itemContainerStyle !== undefined
                                                         ? list.itemContainerStyle : null

    width: list ? list.width : implicitWidth
    hoverEnabled: true
    highlighted: list !== null && list.currentIndex === index

    background: Rectangle {
        visible: row.containerStyle !== null
        color: row.containerStyle === null ? "transparent"
             : row.down ? row.containerStyle.pressedColor
             : row.highlighted ? row.containerStyle.selectedColor
             : row.hovered ? row.containerStyle.hoverColor
             : "transparent"
    }

    onClicked: {
        if (list)
            list.currentIndex = index
    }
}
