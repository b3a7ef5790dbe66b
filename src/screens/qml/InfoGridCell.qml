import QtQuick
import QtQuick.Layouts

// A cell of the information grid: white on the grid's grey, so the gaps between rows show as lines.
// Its text keeps the default black: the theme's text colour is white in the dark theme.
ThemedLabel {
    color: "black"
    Layout.fillWidth: true
    Layout.fillHeight: true
    topPadding: 5
    bottomPadding: 5
    verticalAlignment: Text.AlignVCenter
    // A narrow card wraps its captions rather than cut them.
    wrapMode: Text.WordWrap
    background: Rectangle { color: "white" }
}
