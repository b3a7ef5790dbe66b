import QtQuick
import Wexa

// The connection strip: the connected robot's name and a dot in the colour of the connection, placed
// without a layout as the rest of the shell.
Item {
    id: root

    readonly property ConnectionNotifierViewModel viewModel: GlobalValues.Notifier

    objectName: "connectionNotifier"
    // An inset of 10 all round, a row's spacing of 5 between name and dot, and a margin of 5 round the
    // dot; the dot stands on whole pixels, beside a name as many whole pixels wide as its text needs.
    readonly property int inset: 10
    readonly property int spacing: 5
    readonly property int dotMargin: 5

    implicitWidth: inset + Math.ceil(name.implicitWidth) + spacing + dotMargin + indicator.width + dotMargin + inset
    implicitHeight: inset + Math.max(name.implicitHeight, indicator.height + 2 * dotMargin) + inset

    Text {
        id: name
        objectName: "connectionString"
        x: root.inset
        // A strip narrower than its text, by a long robot name, elides the name.
        width: Math.min(Math.ceil(implicitWidth), root.width - (root.implicitWidth - Math.ceil(implicitWidth)))
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: root.viewModel.ConnectionString
        color: "white"
        font.pixelSize: GlobalValues.CurrentTheme.FontSize
        font.bold: GlobalValues.CurrentTheme.Bold
        font.italic: GlobalValues.CurrentTheme.Italic
    }

    Rectangle {
        id: indicator
        objectName: "connectionIndicator"
        x: root.inset + name.width + root.spacing + root.dotMargin
        y: Math.round((parent.height - height) / 2)
        width: 25
        height: 25
        radius: 12
        color: root.viewModel.IndicatorColor
    }
}
