import QtQuick
import Wexa

// The connection strip: the connected robot's name and a dot in the colour of the connection, placed
// without a layout as the rest of the shell.
Item {
    id: root

    readonly property QtObject viewModel: GlobalValues.Notifier

    objectName: "connectionNotifier"
    // The name has a margin of 10 all round, the dot 5 and 15 on its right; the dot stands on whole
    // pixels, beside a name as many whole pixels wide as its text needs.
    implicitWidth: Math.ceil(name.implicitWidth) + 20 + indicator.width + 20
    implicitHeight: Math.max(name.implicitHeight + 20, indicator.height + 10)

    Text {
        id: name
        objectName: "connectionString"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.viewModel.ConnectionString
        color: "white"
        font.pixelSize: GlobalValues.CurrentTheme.FontSize
        font.bold: GlobalValues.CurrentTheme.Bold
        font.italic: GlobalValues.CurrentTheme.Italic
    }

    Rectangle {
        id: indicator
        objectName: "connectionIndicator"
        x: Math.ceil(name.implicitWidth) + 20 + 5
        y: Math.round((parent.height - height) / 2)
        width: 25
        height: 25
        radius: 12
        color: root.viewModel.IndicatorColor
    }
}
