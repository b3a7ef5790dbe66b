import QtQuick
import QtQuick.Controls
import Wexa

// A label in the theme's font and text colour.
Label {
    color: GlobalValues.CurrentTheme.TextColor
    font.pixelSize: GlobalValues.CurrentTheme.FontSize
    font.bold: GlobalValues.CurrentTheme.Bold
    font.italic: GlobalValues.CurrentTheme.Italic
}
