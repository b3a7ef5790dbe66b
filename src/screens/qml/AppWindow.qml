import QtQuick
import Wexa

// The application's window: the navigation shell, with the dialog layer above it. The dialog layer
// needs Qt Quick Controls, which take long to load: it loads in the background after the first frame,
// or at once when the dialog service needs it before that.
Window {
    id: window

    required property MainPageLogic shell

    // Loads the dialog layer now if it is not loaded yet.
    function loadDialogLayer() {
        startLoadingDialogLayer()
        dialogs.asynchronous = false
    }

    // Given only now: a loader compiles its source as soon as it has one.
    function startLoadingDialogLayer() {
        if (dialogs.status === Loader.Null)
            dialogs.source = Qt.resolvedUrl("DialogLayer.qml")
    }

    width: 1280
    height: 800
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    title: "WEXA Configuration Utility"
    color: GlobalValues.CurrentTheme.BackgroundColor
    onFrameSwapped: startLoadingDialogLayer()

    MainPage {
        anchors.fill: parent
        shell: window.shell
    }

    DialogRequests {
        id: requests
        onLayerNeeded: window.loadDialogLayer()
    }

    Loader {
        id: dialogs
        anchors.fill: parent
        z: 1
        asynchronous: true
    }

    // Not as a property given with the source: a load made synchronous midway drops those.
    Binding {
        target: dialogs.item
        property: "requests"
        value: requests
        when: dialogs.item !== null
    }
}
