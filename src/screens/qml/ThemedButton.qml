import QtQuick
import QtQuick.Controls
import Wexa

// A button of the theme's font: black text on white inside a border of the given colour.
Button {
    id: control

    property color borderColor: GlobalValues.CurrentTheme.TextColor
    property int cornerRadius: 15
    property color textColor: "black"

    font.pixelSize: GlobalValues.CurrentTheme.FontSize
    font.bold: GlobalValues.CurrentTheme.Bold
    font.italic: GlobalValues.CurrentTheme.Italic
    topPadding: 10
    bottomPadding: 10
    leftPadding: 4
    rightPadding: 4

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.textColor
        opacity: control.enabled ? 1 : 0.4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // A text wider than the button is drawn smaller rather than cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
    }

    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 40
        radius: control.cornerRadius
        color: control.down ? "#E2E2E2" : "white"
        border.color: control.borderColor
        border.width: 2
    }
}
