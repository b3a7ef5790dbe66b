import QtQuick
import QtQuick.Layouts
import Wexa

// One found robot: a frame in a thin grey frame holding the unpair button (paired robots only), the
// robot's name and "Connect".
Item {
    id: cell

    required property int index
    // The device's Name and IsPaired.
    required property string name
    required property bool isPaired
    required property QtObject cells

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

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 50
                spacing: 6

                Image {
                    objectName: "unpairButton"
                    Layout.preferredWidth: 25
                    Layout.preferredHeight: 25
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    source: "qrc:/Wexa/assets/x-mark.png"
                    sourceSize: Qt.size(50, 50)
                    visible: cell.isPaired
                    enabled: cell.isPaired

                    MouseArea {
                        anchors.fill: parent
                        onClicked: cell.cells.RemoveButtonClicked(cell.index)
                    }
                }

                ThemedLabel {
                    objectName: "deviceName"
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    text: cell.name
                }

                ThemedButton {
                    objectName: "connectButton"
                    Layout.preferredWidth: 150
                    Layout.preferredHeight: 50
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    text: "Connect"
                    backgroundColor: GlobalValues.CurrentTheme.SuccessColor
                    onClicked: cell.cells.ConnectButtonClicked(cell.index, cell.name)
                }
            }
        }
    }
}
