pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Wexa

// The settings page: a grid of six equal rows, inset 50 all round, whose first row stays empty; the
// labels fill the first column, the controls the second, 200 wide, 50 apart from the first.
Item {
    id: root

    required property SettingsPageLogic logic
    readonly property SettingsViewModel viewModel: logic.ViewModel
    readonly property Theme theme: GlobalValues.CurrentTheme

    readonly property real rowHeight: grid.height / 6
    readonly property int controlWidth: 200
    readonly property int columnSpacing: 50
    // A row is at least as high as its wrapped label and as the support button with its margin.
    readonly property real leastRowHeight: Math.max(60, deleteLabel.implicitHeight, logLabel.implicitHeight,
                                                    themeLabel.implicitHeight, advancedLabel.implicitHeight)

    component RowLabel: Label {
        required property int row

        x: 0
        y: row * root.rowHeight
        width: grid.width - root.columnSpacing - root.controlWidth
        height: root.rowHeight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        font.pixelSize: root.theme.FontSize
        font.bold: root.theme.Bold
        font.italic: root.theme.Italic
    }

    objectName: "SettingsPage"

    // The six rows share the page; in a window too small for them the page scrolls.
    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: grid.height + 100
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: NeededScrollBar {}

        Item {
            id: grid
            objectName: "settingsGrid"
            x: 50
            y: 50
            width: scroller.width - 100
            height: Math.max(scroller.height - 100, 6 * root.leastRowHeight)

            readonly property real controlX: width - root.controlWidth

            function rowCentre(row, itemHeight) {
                return row * root.rowHeight + (root.rowHeight - itemHeight) / 2
            }

            RowLabel {
                id: deleteLabel
                row: 1
                text: "Automatically delete data from device after download: "
            }

            ThemedSwitch {
                objectName: "deleteLogsAutoSwitch"
                x: grid.controlX
                y: grid.rowCentre(1, height)
                checked: root.viewModel.DeleteLogsAuto
                onToggled: root.viewModel.DeleteLogsAuto = checked
            }

            RowLabel {
                id: logLabel
                row: 2
                text: "Download applications logs: "
            }

            OutlinedButton {
                objectName: "saveAppLogsButton"
                x: grid.controlX
                y: grid.rowCentre(2, height)
                width: root.controlWidth
                text: "Save App Logs"
                onClicked: root.logic.DownloadLogs()
            }

            RowLabel {
                id: themeLabel
                row: 3
                text: "Select Theme for the application: "
            }

            ComboBox {
                id: themePicker

                // Attached after the first selection, so building the page starts nothing.
                property bool attached: false

                objectName: "themePicker"
                x: grid.controlX
                y: grid.rowCentre(3, height)
                width: root.controlWidth
                // High enough for its text with the descenders, in every theme's font.
                height: Math.max(implicitHeight, themeFont.height + 16)
                font.pixelSize: root.theme.FontSize
                font.bold: root.theme.Bold
                font.italic: root.theme.Italic
                model: root.viewModel.AvailableThemes
                // A name no theme has leaves the application in the default theme: that one shows.
                currentIndex: model.indexOf(root.viewModel.SelectedTheme) >= 0 ? model.indexOf(root.viewModel.SelectedTheme)
                                                                               : model.indexOf("Default")
                onActivated: index => root.viewModel.SelectedTheme = textAt(index)
                onCurrentIndexChanged: if (attached) root.logic.ThemeChanged()
                Component.onCompleted: attached = true

                FontMetrics {
                    id: themeFont
                    font: themePicker.font
                }
            }

            RowLabel {
                id: advancedLabel
                row: 4
                text: "Advanced Mode: "
            }

            ThemedSwitch {
                objectName: "advancedSwitch"
                x: grid.controlX
                y: grid.rowCentre(4, height)
                checked: root.logic.AdvancedSwitch
                enabled: !root.logic.CheckingPassword
                onToggled: root.logic.OnConfigurationLevelChanged(checked)
            }

            OutlinedButton {
                objectName: "requestSupportButton"
                x: 0
                y: 5 * root.rowHeight + 10
                width: 200
                height: 50
                text: "Request Support"
                cornerRadius: 0
                borderColor: root.theme.SuccessColor
                onClicked: root.logic.SendEmail()
            }
        }
    }
}
