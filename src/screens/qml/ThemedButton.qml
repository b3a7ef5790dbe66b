import QtQuick
import Wexa

// A button in the look the pages give theirs: a rounded, bordered background and the theme's font.
// Plain Qt Quick rather than a Controls button: the connect page, which the application opens on,
// then draws its first frame without loading Qt Quick Controls. Disabled, it takes the theme's
// disabled colours, which read in every theme and stand apart from every enabled look.
Rectangle {
    id: control

    property alias text: label.text
    property alias font: label.font
    property color backgroundColor: GlobalValues.CurrentTheme.LightColor
    property color textColor: GlobalValues.CurrentTheme.TextColor
    property color borderColor: GlobalValues.CurrentTheme.TextColor
    property int borderWidth: 0
    property int cornerRadius: 0
    property real leftPadding: 8
    property real rightPadding: 8
    property real topPadding: 6
    property real bottomPadding: 6
    readonly property bool down: tap.pressed

    signal clicked()

    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    radius: cornerRadius
    color: enabled ? backgroundColor : GlobalValues.CurrentTheme.DisabledColor
    border.color: enabled ? borderColor : GlobalValues.CurrentTheme.DisabledTextColor
    border.width: borderWidth
    opacity: down ? 0.7 : 1
    activeFocusOnTab: true
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: control.leftPadding
        anchors.rightMargin: control.rightPadding
        anchors.topMargin: control.topPadding
        anchors.bottomMargin: control.bottomPadding
        textFormat: Text.PlainText
        color: control.enabled ? control.textColor : GlobalValues.CurrentTheme.DisabledTextColor
        font.pixelSize: GlobalValues.CurrentTheme.FontSize
        font.bold: GlobalValues.CurrentTheme.Bold
        font.italic: GlobalValues.CurrentTheme.Italic
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // A text wider than the button is drawn smaller rather than cut, and elided when even the
        // smallest size is too wide.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        elide: Text.ElideRight
    }

    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: control.clicked()
    }
}
