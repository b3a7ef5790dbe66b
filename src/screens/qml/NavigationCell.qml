import QtQuick
import Wexa

// One menu row: the entry's icon and title, placed with anchors as the rest of the shell.
ListItemContainer {
    id: cell

    required property MasterPageItem modelData

    objectName: "menuEntry_" + modelData.Title
    height: 75
    leftPadding: 50

    onClicked: (ListView.view as SelectionColorListView).itemSelected(modelData)

    // The icon's column is 15 wide: the icon reaches into the title's inset of 20.
    Image {
        x: cell.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 25
        height: 25
        source: cell.modelData.Icon
        cache: false
        sourceSize.width: 25
        sourceSize.height: 25
    }

    Text {
        x: cell.leftPadding + 15 + 20
        width: cell.width - x
        anchors.verticalCenter: parent.verticalCenter
        text: cell.modelData.Title
        color: "white"
        font.pixelSize: 22
        font.bold: GlobalValues.CurrentTheme.Bold
        font.italic: GlobalValues.CurrentTheme.Italic
    }
}
