pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtCharts
import Wexa

// The evaluate page: the picker of the plotted property, the chart of the records, and the buttons
// that open a saved file and download the robot's log. The chart is drawn from C++ into the series
// and axes; the tracker asks C++ for the exact record under the pointer.
Item {
    id: page

    required property DiagnosticsPageLogic logic
    readonly property DiagnosticsViewModel viewModel: logic.ViewModel
    readonly property SensorPlot plot: viewModel.Plot
    readonly property Theme theme: GlobalValues.CurrentTheme
    // The chart's series for whoever inspects the page: the chart view hides them from object searches.
    readonly property LineSeries chartSeries: series
    readonly property AreaSeries chartBand: band

    objectName: "DiagnosticsPage"

    // Disabled, a button takes the theme's disabled colours.
    component PageButton: Button {
        id: control
        Layout.fillWidth: true
        Layout.preferredHeight: 50
        leftPadding: 20
        rightPadding: 20
        topPadding: 0
        bottomPadding: 0
        font.pixelSize: page.theme.FontSize
        font.bold: page.theme.Bold
        font.italic: page.theme.Italic
        contentItem: Text {
            text: control.text
            font: control.font
            color: control.enabled ? page.theme.TextColor : page.theme.DisabledTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: control.enabled ? page.theme.LightColor : page.theme.DisabledColor
            radius: 5
            border.color: control.enabled ? page.theme.TextColor : page.theme.DisabledTextColor
            border.width: 2
        }
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 50
        columns: 2
        rowSpacing: 20
        columnSpacing: 50

        ComboBox {
            id: picker
            objectName: "graphPicker"
            // In the second column's place at the right end, but spanning both: as wide as its longest
            // label, it leaves the buttons' columns as they are.
            Layout.row: 0
            Layout.column: 0
            Layout.columnSpan: 2
            Layout.preferredHeight: Math.max(50, pickerFont.height + 16)
            Layout.maximumWidth: parent.width
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            implicitContentWidthPolicy: ComboBox.WidestText
            model: page.logic.GraphItems
            currentIndex: model.indexOf(page.viewModel.SelectedGraph)
            font.pixelSize: page.theme.FontSize
            font.bold: page.theme.Bold
            font.italic: page.theme.Italic
            onActivated: index => page.logic.pickGraph(index)

            FontMetrics {
                id: pickerFont
                font: picker.font
            }
        }

        ChartView {
            id: chart
            objectName: "chartView"
            Layout.row: 1
            Layout.column: 0
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 700
            Layout.preferredHeight: 1000
            Layout.bottomMargin: 50
            Layout.alignment: Qt.AlignVCenter
            // Measured: a chart without antialiasing redraws a full log several times faster.
            antialiasing: false
            backgroundColor: "white"
            legend.visible: false

            LineSeries {
                id: series
                objectName: "series"
                // QtCharts' older name of ValueAxis, the same type: its type description lists both
                // under one C++ name and keeps only this one, so the QML tools know no ValueAxis.
                axisX: ValuesAxis { id: axisX; objectName: "axisX" }
                axisY: ValuesAxis { id: axisY; objectName: "axisY" }
            }

            // A log denser than the plot's pixel columns is drawn as the band it covers.
            AreaSeries {
                id: band
                objectName: "band"
                axisX: axisX
                axisY: axisY
                upperSeries: LineSeries {}
                lowerSeries: LineSeries {}
            }

            onPlotAreaChanged: page.plot?.setPlotArea(Math.round(chart.plotArea.width), Math.round(chart.plotArea.height))
            Component.onCompleted: {
                page.plot?.attach(series, band, axisX, axisY)
                // The record the tracker shows belongs to the chart before.
                page.plot?.ChartChanged.connect(tracker, () => tracker.visible = false)
            }

            // Around the plot area rather than on its edge pixels, which show the first and last records.
            Rectangle {
                objectName: "plotAreaBorder"
                x: chart.plotArea.x - border.width
                y: chart.plotArea.y - border.width
                width: chart.plotArea.width + 2 * border.width
                height: chart.plotArea.height + 2 * border.width
                color: "transparent"
                border.color: page.plot?.PlotAreaBorderColor ?? "transparent"
                visible: page.plot?.HasAxes ?? false
            }

            // Over the chart rather than inside it: the chart's own hover handling redraws too much.
            MouseArea {
                id: pointer
                objectName: "trackerArea"
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
                onPositionChanged: mouse => tracker.follow(mouse.x, mouse.y)
                onExited: tracker.visible = false
            }

            Rectangle {
                id: tracker
                objectName: "tracker"

                function follow(x, y) {
                    const pointer = chart.mapToValue(Qt.point(x, y), series)
                    const pixelBelow = chart.mapToValue(Qt.point(x, y + 1), series)
                    const found = page.plot?.trackerAt(pointer.x, pointer.y, Math.abs(pointer.y - pixelBelow.y))
                    visible = found?.text !== undefined
                    if (!visible)
                        return
                    label.text = found.text
                    const at = chart.mapToPosition(Qt.point(found.x, found.y), series)
                    marker.x = at.x - marker.width / 2
                    marker.y = at.y - marker.height / 2
                    tracker.x = Math.min(at.x + 10, chart.width - width)
                    tracker.y = Math.max(at.y - height - 10, 0)
                }

                visible: false
                width: label.implicitWidth + 12
                height: label.implicitHeight + 8
                color: "#F0FFFFFF"
                border.color: page.plot?.TextColor ?? "transparent"

                Text {
                    id: label
                    objectName: "trackerText"
                    anchors.centerIn: parent
                    color: "black"
                    font.pixelSize: 12
                }
            }

            Rectangle {
                id: marker
                visible: tracker.visible
                width: 8
                height: 8
                radius: 4
                color: "transparent"
                border.color: "black"
            }
        }

        PageButton {
            objectName: "openDataButton"
            Layout.row: 2
            Layout.column: 0
            text: "Open Data"
            onClicked: page.logic.openData()
        }

        PageButton {
            objectName: "downloadDataButton"
            Layout.row: 2
            Layout.column: 1
            text: "Download Data"
            enabled: page.logic.DownloadEnabled
            onClicked: page.logic.downloadData()
        }
    }
}
