import QtQuick
import Wexa

// Stands in for a page that is not built yet.
Item {
    required property string pageName

    objectName: "notBuiltPage"

    Text {
        anchors.centerIn: parent
        width: parent.width - 100
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "The " + parent.pageName + " page is not built yet."
        color: GlobalValues.CurrentTheme.TextColor
        font.pixelSize: GlobalValues.CurrentTheme.FontSize
        font.bold: GlobalValues.CurrentTheme.Bold
        font.italic: GlobalValues.CurrentTheme.Italic
    }
}
