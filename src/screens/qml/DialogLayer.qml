pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexa

// Draws the dialogs and toasts the application asks for, in the theme's colours and font. Each
// dialog carries the number of its request; a dialog that waits for the user answers with it once.
Item {
    id: host

    // Given by the window when it loads the layer.
    property DialogRequests requests: null
    readonly property Theme theme: GlobalValues.CurrentTheme

    // Open dialogs by request number.
    property var dialogs: ({})

    function open(request) {
        const kinds = { alert: messageBox, confirm: messageBox, prompt: messageBox, sheet: messageBox,
                        busy: busyBox, progress: progressBox }
        const dialog = kinds[request.kind].createObject(host, { request: request })
        dialogs[request.id] = dialog
        dialog.open()
    }

    function close(id) {
        const dialog = dialogs[id]
        if (!dialog)
            return
        delete dialogs[id]
        dialog.close()
        dialog.destroy()
    }

    function setPercentage(id, percentage) {
        const dialog = dialogs[id]
        if (dialog)
            dialog.percentage = percentage
    }

    function showToast(message, backgroundColor, textColor, seconds) {
        toastComponent.createObject(toasts.contentItem, { message: message, backgroundColor: backgroundColor,
                                                   textColor: textColor, seconds: seconds })
        toasts.open()
    }

    objectName: "dialogLayer"

    Connections {
        target: host.requests

        // Typed, so that the tools check what each handler calls.
        function onOpened(request: var) { host.open(request) }
        function onClosed(id: int) { host.close(id) }
        function onPercentageSet(id: int, percentage: int) { host.setPercentage(id, percentage) }
        function onToastShown(message: string, backgroundColor: string, textColor: string, seconds: int) {
            host.showToast(message, backgroundColor, textColor, seconds)
        }
    }

    component Box: Popup {
        required property var request

        anchors.centerIn: Overlay.overlay
        width: Math.min(600, host.width - 80)
        // No higher than the window: what does not fit scrolls inside, the buttons below it stay.
        height: Math.min(implicitHeight, host.height - 80)
        modal: true
        dim: true
        // The page behind a dialog is dimmed dark, in every theme.
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
        padding: 24
        closePolicy: Popup.NoAutoClose
        objectName: "dialog_" + request.kind
        font.pixelSize: host.theme.FontSize
        font.bold: host.theme.Bold
        font.italic: host.theme.Italic

        background: Rectangle {
            objectName: "dialogBackground"
            color: host.theme.BackgroundColor
            border.color: host.theme.NavColor
            border.width: 2
            radius: 6
        }
    }

    // On the theme's background: its text colour where that reads there. Messages carry outside
    // text (robot names, file names): never read as markup, and a word longer than a line breaks.
    component DialogText: Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        visible: text.length > 0
        wrapMode: Text.Wrap
        color: host.theme.TextOnBackgroundColor
    }

    component Title: DialogText {
        objectName: "dialogTitle"
        font.bold: true
        font.pixelSize: host.theme.FontSize + 2
    }

    component DialogButton: OutlinedButton {
        cornerRadius: 6
        leftPadding: 16
        rightPadding: 16
    }

    // One button per choice, as many as there are: they scroll, with a bar that shows whenever some
    // are hidden.
    component SheetButtons: Flickable {
        id: sheetButtons

        property list<string> choices
        signal chosen(string choice)

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: sheetColumn.implicitHeight
        Layout.minimumHeight: Math.min(sheetColumn.implicitHeight, 60)
        clip: true
        contentWidth: width
        contentHeight: sheetColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: NeededScrollBar {
            id: sheetBar
        }

        Column {
            id: sheetColumn
            width: sheetButtons.width - (sheetBar.visible ? sheetBar.width + 8 : 0)
            spacing: 16

            Repeater {
                model: sheetButtons.choices

                DialogButton {
                    required property string modelData
                    objectName: "sheetButton_" + modelData
                    width: parent.width
                    text: modelData
                    onClicked: sheetButtons.chosen(modelData)
                }
            }
        }
    }

    // Alert, confirm, prompt and action sheet.
    Component {
        id: messageBox

        Box {
            id: box

            property bool done: false
            // The prompt's input.
            property string typed: ""

            function finish(answer) {
                if (done)
                    return
                done = true
                host.requests.Answer(request.id, answer)
                host.close(request.id)
            }

            // Escape reaches only a popup that has the focus.
            focus: true
            closePolicy: Popup.CloseOnEscape
            onClosed: finish(undefined)

            contentItem: ColumnLayout {
                spacing: 16

                Title {
                    text: box.request.title || ""
                }

                DialogText {
                    objectName: "dialogMessage"
                    text: box.request.message || ""
                }

                TextField {
                    objectName: "dialogInput"
                    Layout.fillWidth: true
                    visible: box.request.kind === "prompt"
                    focus: visible
                    placeholderText: box.request.placeholder || ""
                    placeholderTextColor: host.theme.PlaceholderTextColor
                    echoMode: box.request.hideInput ? TextInput.Password : TextInput.Normal
                    onAccepted: box.finish(text)
                    onTextChanged: box.typed = text
                }

                SheetButtons {
                    objectName: "sheetButtons"
                    visible: box.request.kind === "sheet"
                    choices: box.request.kind === "sheet" ? box.request.buttons : []
                    onChosen: choice => box.finish(choice)
                }

                DialogButton {
                    objectName: "sheetDestruction"
                    Layout.fillWidth: true
                    visible: box.request.kind === "sheet" && (box.request.destruction || "").length > 0
                    text: box.request.destruction || ""
                    textColor: "#DC3545"
                    onClicked: box.finish(text)
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 12

                    DialogButton {
                        objectName: "dialogCancel"
                        visible: text.length > 0
                        text: box.request.cancel || ""
                        onClicked: box.finish(box.request.kind === "sheet" ? text : box.request.kind === "confirm"
                                                                                    ? false : undefined)
                    }

                    DialogButton {
                        objectName: "dialogAccept"
                        visible: box.request.kind === "confirm" || box.request.kind === "prompt"
                        borderColor: host.theme.SuccessColor
                        text: box.request.accept || "Ok"
                        onClicked: box.finish(box.request.kind === "prompt" ? box.typed : true)
                    }
                }
            }
        }
    }

    Component {
        id: busyBox

        Box {
            id: busy

            contentItem: RowLayout {
                spacing: 20

                BusyIndicator {
                    running: true
                    palette.dark: host.theme.TextOnBackgroundColor
                }

                Title {
                    text: busy.request.title || ""
                }
            }
        }
    }

    Component {
        id: progressBox

        Box {
            id: progress

            property int percentage: 0

            contentItem: ColumnLayout {
                spacing: 16

                Title {
                    text: progress.request.title || ""
                }

                ProgressBar {
                    objectName: "progressBar"
                    Layout.fillWidth: true
                    from: 0
                    to: 100
                    value: progress.percentage

                    background: Rectangle {
                        implicitHeight: 12
                        radius: 6
                        color: host.theme.GreyColor
                        border.color: host.theme.NavColor
                    }
                    contentItem: Item {
                        Rectangle {
                            width: (parent.parent as ProgressBar).visualPosition * parent.width
                            height: parent.height
                            radius: 6
                            color: host.theme.NavColor
                        }
                    }
                }

                DialogText {
                    objectName: "progressPercentage"
                    Layout.fillWidth: false
                    Layout.alignment: Qt.AlignHCenter
                    text: progress.percentage + " %"
                }

                DialogButton {
                    objectName: "progressCancel"
                    Layout.alignment: Qt.AlignRight
                    visible: text.length > 0
                    text: progress.request.cancel || ""
                    onClicked: {
                        enabled = false
                        host.requests.Answer(progress.request.id, "cancel")
                    }
                }
            }
        }
    }

    // Toasts sit at the bottom of the window, newest lowest, above every dialog.
    Popup {
        id: toasts

        objectName: "toastTray"
        x: (host.width - width) / 2
        y: host.height - height - 32
        z: 1000
        modal: false
        focus: false
        padding: 0
        closePolicy: Popup.NoAutoClose
        background: null
        contentItem: Column {
            spacing: 8
            onChildrenChanged: if (children.length === 0) toasts.close()
        }
    }

    Component {
        id: toastComponent

        Rectangle {
            id: toast

            required property string message
            required property string backgroundColor
            required property string textColor
            required property int seconds

            objectName: "toast"
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            width: Math.min(toastText.implicitWidth + 48, host.width - 80)
            height: toastText.implicitHeight + 24
            radius: 6
            color: backgroundColor

            Label {
                id: toastText
                anchors.centerIn: parent
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: toast.message
                color: toast.textColor
            }

            Timer {
                running: true
                interval: toast.seconds * 1000
                onTriggered: toast.destroy()
            }
        }
    }
}
