import QtQuick

// A row of one of the two list kinds, drawn in its list's item container style. Clicking it makes
// it the list's current row.
Item {
    id: row

    required property int index
    readonly property ListView list: ListView.view as ListView
    readonly property ItemContainerStyle containerStyle: (list as StyledListView)?.itemContainerStyle ?? null
    readonly property bool hovered: pointer.containsMouse
    readonly property bool down: pointer.pressed
    readonly property bool highlighted: list !== null && list.currentIndex === index
    property real leftPadding: 0

    signal clicked()

    width: list ? list.width : implicitWidth

    Rectangle {
        anchors.fill: parent
        visible: row.containerStyle !== null
        color: row.containerStyle === null ? "transparent"
             : row.down ? row.containerStyle.pressedColor
             : row.highlighted ? row.containerStyle.selectedColor
             : row.hovered ? row.containerStyle.hoverColor
             : "transparent"
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (row.list)
                row.list.currentIndex = row.index
            row.clicked()
        }
    }
}
