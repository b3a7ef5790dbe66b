import QtQuick
import QtQuick.Controls
import Wexa

// A button in the look the pages give theirs: a rounded, bordered background and the theme's font.
Button {
    id: control

    property color backgroundColor: GlobalValues.CurrentTheme.LightColor
    property color textColor: GlobalValues.CurrentTheme.TextColor
    property color borderColor: GlobalValues.CurrentTheme.TextColor
    property int borderWidth: 0
    property int cornerRadius: 0

    font.pixelSize: GlobalValues.CurrentTheme.FontSize
    font.bold: GlobalValues.CurrentTheme.Bold
    font.italic: GlobalValues.CurrentTheme.Italic

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // A text wider than the button is drawn smaller rather than cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        opacity: control.enabled ? 1 : 0.5
    }
    background: Rectangle {
        radius: control.cornerRadius
        color: control.backgroundColor
        border.color: control.borderColor
        border.width: control.borderWidth
        opacity: control.down ? 0.7 : 1
    }
}
