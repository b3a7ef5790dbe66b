import QtQuick
import Wexa
import QtQuick.Controls

// The application's window: the navigation shell, with the dialog layer above it.
ApplicationWindow {
    id: window

    required property MainPageLogic shell
    property alias dialogLayer: dialogs

    width: 1280
    height: 800
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    title: "WEXA Configuration Utility"
    color: GlobalValues.CurrentTheme.BackgroundColor

    MainPage {
        anchors.fill: parent
        shell: window.shell
    }

    DialogLayer {
        id: dialogs
        anchors.fill: parent
    }
}
