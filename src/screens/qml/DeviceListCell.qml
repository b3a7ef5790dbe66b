import QtQuick
import Wexa

// One found robot: a frame in a thin grey frame holding the unpair button (paired robots only), the
// robot's name and "Connect".
Item {
    id: cell

    required property int index
    // The device's Name and IsPaired.
    required property string name
    required property bool isPaired
    // The name as shown, its control characters escaped.
    required property string shownName
    required property DeviceListModel cells

    objectName: "deviceListCell_" + name
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: frame.implicitHeight + 20

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.margins: 10
        implicitHeight: 52
        radius: 5
        color: GlobalValues.CurrentTheme.GreyColor

        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: 5
            color: "white"

            Image {
                objectName: "unpairButton"
                anchors.left: parent.left
                anchors.leftMargin: 50
                anchors.verticalCenter: parent.verticalCenter
                width: 25
                height: 25
                source: "qrc:/Wexa/assets/x-mark.png"
                sourceSize.width: 50
                sourceSize.height: 50
                visible: cell.isPaired
                enabled: cell.isPaired

                MouseArea {
                    anchors.fill: parent
                    onClicked: cell.cells.RemoveButtonClicked(cell.index)
                }
            }

            Text {
                objectName: "deviceName"
                anchors.left: parent.left
                // After the unpair button and the row's spacing when it shows.
                anchors.leftMargin: 50 + (cell.isPaired ? 25 + 6 : 0) + 20
                anchors.right: connectButton.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: cell.shownName
                elide: Text.ElideRight
                color: GlobalValues.CurrentTheme.TextOnWhiteColor
                font.pixelSize: GlobalValues.CurrentTheme.FontSize
                font.bold: GlobalValues.CurrentTheme.Bold
                font.italic: GlobalValues.CurrentTheme.Italic
            }

            ThemedButton {
                id: connectButton
                objectName: "connectButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 150
                height: 50
                text: "Connect"
                backgroundColor: GlobalValues.CurrentTheme.SuccessColor
                textColor: GlobalValues.CurrentTheme.TextOnSuccessColor
                onClicked: cell.cells.ConnectButtonClicked(cell.index, cell.name)
            }
        }
    }
}
