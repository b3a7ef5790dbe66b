import QtQuick
import Wexa

// Black text on white inside a border of the theme's text colour: the settings page's and the
// dialogs' buttons.
ThemedButton {
    backgroundColor: "white"
    textColor: "black"
    borderWidth: 2
    cornerRadius: 15
    topPadding: 10
    bottomPadding: 10
    leftPadding: 4
    rightPadding: 4
}
