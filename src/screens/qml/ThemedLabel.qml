import QtQuick
import QtQuick.Controls
import Wexa

// A label in the theme's font and text colour. Its text is never read as markup: labels show robot
// names and other text from outside.
Label {
    textFormat: Text.PlainText
    color: GlobalValues.CurrentTheme.TextColor
    font.pixelSize: GlobalValues.CurrentTheme.FontSize
    font.bold: GlobalValues.CurrentTheme.Bold
    font.italic: GlobalValues.CurrentTheme.Italic
}
