pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexa

// The robot's operating configuration beside the one being edited, and the six actions on them.
// Everything shown comes from the page's logic; an entry hands each text it gets to its row. The
// logic can go before the page when the shell replaces both.
Item {
    id: root

    required property ConfigurePageLogic logic
    readonly property Theme theme: GlobalValues.CurrentTheme

    // One of the six buttons: the look they share, the texts and colours their own. Disabled, they take
    // the theme's disabled colours.
    component ConfigureButton: Button {
        id: button

        property color textColor: "#05394A"
        property color fillColor: root.theme.LightColor

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 50
        font.pixelSize: root.theme.FontSize
        font.bold: root.theme.Bold
        font.italic: root.theme.Italic
        contentItem: Text {
            text: button.text
            font: button.font
            color: button.enabled ? button.textColor : root.theme.DisabledTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // A narrow window wraps the label, and draws it smaller where two lines do not fit.
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
        }
        background: Rectangle {
            radius: 5
            border.width: 2
            border.color: button.enabled ? root.theme.TextColor : root.theme.DisabledTextColor
            color: button.enabled ? button.fillColor : root.theme.DisabledColor
            opacity: button.down ? 0.7 : 1
        }
    }

    objectName: "ConfigurePage"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 70

        GridLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: 3
            rowSpacing: 20
            columnSpacing: 50

            // The headers above the rows that scroll, so they stay in view; a scroll bar shows whenever
            // rows are hidden. Both grids share the width left of the bar, so their columns line up.
            ColumnLayout {
                id: configTable

                objectName: "configTable"
                Layout.row: 0
                Layout.column: 0
                Layout.columnSpan: 3
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                readonly property real rowsWidth: width - (tableBar.visible ? tableBar.width : 0)

                GridLayout {
                    Layout.preferredWidth: configTable.rowsWidth
                    Layout.fillHeight: false
                    columns: 3
                    columnSpacing: 0
                    rowSpacing: 0

                    Repeater {
                        model: ["", "Current Config", "New Config"]

                        Label {
                            required property string modelData
                            required property int index

                            objectName: "header" + index
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            padding: index === 0 ? 0 : 10
                            wrapMode: Text.WordWrap
                            text: modelData
                            color: root.theme.TextColor
                            font.pixelSize: root.theme.FontSize
                            font.bold: true
                            background: Rectangle { color: root.theme.LightColor }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0

                    Flickable {
                        id: tableScroll

                        objectName: "configTableScroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        contentWidth: width
                        contentHeight: rowsBackground.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: tableBar

                        // White behind the rows, in the spacing between them and below the headers.
                        Rectangle {
                            id: rowsBackground
                            width: tableScroll.width
                            implicitHeight: dataGrid.implicitHeight + 1
                            color: "white"

                            GridLayout {
                                id: dataGrid

                                objectName: "dataGrid"
                                y: 1
                                width: parent.width
                                columns: 3
                                columnSpacing: 0
                                rowSpacing: 1

                                Repeater {
                                    model: root.logic.Rows

                                    Rectangle {
                                        required property ConfigureRow modelData
                                        required property int index

                                        Layout.row: index
                                        Layout.column: 0
                                        Layout.fillWidth: true
                                        Layout.fillHeight: true
                                        Layout.preferredWidth: 1
                                        implicitHeight: rowLabel.implicitHeight + 20
                                        color: "white"

                                        Label {
                                            id: rowLabel
                                            objectName: "rowLabel" + parent.index
                                            anchors.fill: parent
                                            anchors.margins: 10
                                            verticalAlignment: Text.AlignVCenter
                                            wrapMode: Text.WordWrap
                                            text: parent.modelData?.Label ?? ""
                                            color: "black"
                                            font.pixelSize: root.theme.FontSize
                                            font.bold: true
                                        }
                                    }
                                }

                                Repeater {
                                    model: root.logic.Rows

                                    Label {
                                        required property ConfigureRow modelData
                                        required property int index

                                        objectName: "currentValue" + index
                                        Layout.row: index
                                        Layout.column: 1
                                        Layout.fillWidth: true
                                        Layout.fillHeight: true
                                        Layout.preferredWidth: 1
                                        padding: 10
                                        verticalAlignment: Text.AlignVCenter
                                        text: modelData?.CurrentText ?? ""
                                        color: "black"
                                        font.pixelSize: root.theme.FontSize
                                        font.bold: root.theme.Bold
                                        font.italic: root.theme.Italic
                                        background: Rectangle { color: "white" }
                                    }
                                }

                                Repeater {
                                    model: root.logic.Rows

                                    TextField {
                                        id: entry

                                        required property ConfigureRow modelData
                                        required property int index

                                        objectName: "newValue" + index
                                        Layout.row: index
                                        Layout.column: 2
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        placeholderText: modelData?.Label ?? ""
                                        placeholderTextColor: root.theme.PlaceholderTextColor
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        text: modelData?.EntryText ?? ""
                                        onTextChanged: if (modelData) modelData.EntryText = text
                                        color: modelData?.Failing ? "red" : "black"
                                        font.pixelSize: root.theme.FontSize
                                        font.bold: root.theme.Bold
                                        font.italic: root.theme.Italic
                                        background: Rectangle { color: "white" }

                                        DecimalSeparatorBehaviour { entry: entry }
                                    }
                                }
                            }
                        }
                    }

                    NeededScrollBar {
                        id: tableBar
                        objectName: "configTableScrollBar"
                        Layout.fillHeight: true
                    }
                }
            }

            ConfigureButton {
                objectName: "resetConfigButton"
                Layout.row: 1
                Layout.column: 0
                text: "Reset config"
                onClicked: root.logic.ResetConfiguration()
            }
            ConfigureButton {
                objectName: "defaultConfigButton"
                Layout.row: 1
                Layout.column: 1
                text: "Default config"
                onClicked: root.logic.DefaultConfiguration()
            }
            ConfigureButton {
                objectName: "uploadConfigButton"
                Layout.row: 1
                Layout.column: 2
                text: "Upload config"
                textColor: root.theme.TextColor
                fillColor: root.theme.SuccessColor
                enabled: root.logic.EditingEnabled
                onClicked: root.logic.UploadConfiguration()
            }
            ConfigureButton {
                objectName: "loadConfigButton"
                Layout.row: 2
                Layout.column: 0
                text: "Load config"
                enabled: root.logic.EditingEnabled
                onClicked: root.logic.LoadSavedConfig()
            }
            ConfigureButton {
                objectName: "saveConfigButton"
                Layout.row: 2
                Layout.column: 1
                text: "Save config"
                enabled: root.logic.EditingEnabled
                onClicked: root.logic.SaveConfiguration()
            }
            ConfigureButton {
                objectName: "readConfigButton"
                Layout.row: 2
                Layout.column: 2
                text: "Read config"
                onClicked: root.logic.OnUpdateClick()
            }
        }
    }
}
