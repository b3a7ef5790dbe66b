import QtQuick
import QtQuick.Controls
import Wexa

// A switch whose track takes the theme's text colour when on.
Switch {
    id: control

    readonly property Theme theme: GlobalValues.CurrentTheme

    indicator: Rectangle {
        x: control.leftPadding
        y: (control.height - height) / 2
        implicitWidth: 52
        implicitHeight: 28
        radius: height / 2
        color: control.checked ? control.theme.TextColor : control.theme.GreyColor
        border.color: control.theme.TextColor
        border.width: 1

        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 6
            height: width
            radius: width / 2
            color: "white"
            border.color: "#999999"
            border.width: 1

            Behavior on x { NumberAnimation { duration: 100 } }
        }
    }
}
