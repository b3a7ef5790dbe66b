import QtQuick
import Wexa
import QtQuick.Layouts

// One menu row: the entry's icon and title.
ListItemContainer {
    id: cell

    required property QtObject modelData

    objectName: "menuEntry_" + modelData.Title
    height: 75
    leftPadding: 50

    onClicked: ListView.view.itemSelected(modelData)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: cell.leftPadding
        spacing: 0

        // The icon is wider than its column and reaches into the title's inset.
        Item {
            Layout.preferredWidth: 15
            Layout.fillHeight: true

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 25
                height: 25
                source: cell.modelData.Icon
                cache: false
                sourceSize.width: 25
                sourceSize.height: 25
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.alignment: Qt.AlignVCenter
            text: cell.modelData.Title
            color: "white"
            font.pixelSize: 22
            font.bold: GlobalValues.CurrentTheme.Bold
            font.italic: GlobalValues.CurrentTheme.Italic
        }
    }
}
