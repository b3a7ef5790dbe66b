import QtQuick
import Wexa
import QtQuick.Layouts

// The connection strip: the connected robot's name and a dot in the colour of the connection.
RowLayout {
    id: root

    readonly property QtObject viewModel: GlobalValues.Notifier

    objectName: "connectionNotifier"
    spacing: 0

    Text {
        objectName: "connectionString"
        Layout.margins: 10
        Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
        text: root.viewModel.ConnectionString
        color: "white"
        font.pixelSize: GlobalValues.CurrentTheme.FontSize
        font.bold: GlobalValues.CurrentTheme.Bold
        font.italic: GlobalValues.CurrentTheme.Italic
    }

    Rectangle {
        objectName: "connectionIndicator"
        Layout.margins: 5
        Layout.rightMargin: 15
        Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
        implicitWidth: 25
        implicitHeight: 25
        radius: 12
        color: root.viewModel.IndicatorColor
    }
}
