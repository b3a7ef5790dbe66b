#include "screens/SensorPlot.h"

#include "screens/AxisTicks.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QScopedValueRollback>
#include <QValueAxis>
#include <QXYSeries>

namespace {

constexpr qreal MarkerSize = 4;
// Markers closer than this, on average, merge into a smear that costs drawing time and shows nothing.
constexpr qreal MarkerSpacing = 2 * MarkerSize;

// QtCharts draws nothing on an axis whose ends meet: one record widens it around its value.
void setRange(QValueAxis &axis, const ChartAxis &range)
{
    if (range.Maximum > range.Minimum)
        axis.setRange(range.Minimum, range.Maximum);
    else
        axis.setRange(range.Minimum - 0.5, range.Maximum + 0.5);
}

// Labels need room: at most one tick this many pixels along an axis.
constexpr int PixelsPerXTick = 100;
constexpr int PixelsPerYTick = 50;

void showAxis(QValueAxis &axis, const std::optional<ChartAxis> &range, const QColor &textColor)
{
    axis.setVisible(range.has_value());
    if (!range)
        return;
    setRange(axis, *range);
    // The plot-area border frames the plot from outside; an axis line would cover the edge records.
    axis.setLineVisible(false);
    axis.setTitleText(range->Title);
    axis.setLabelsColor(textColor);
    axis.setTitleBrush(textColor);
}

// Ticks on round values inside the axis's range, as many as its length in pixels has room for.
void placeTicks(QValueAxis &axis, int pixels, int pixelsPerTick)
{
    const AxisTicks ticks = RoundTicks(axis.min(), axis.max(), std::max(1, pixels / pixelsPerTick));
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(ticks.Anchor);
    axis.setTickInterval(ticks.Interval);
    axis.setLabelFormat(QStringLiteral("%.%1f").arg(ticks.Decimals));
}

} // namespace

void SensorPlot::SetChart(SensorChart next)
{
    chart = std::move(next);
    draw();
    emit ChartChanged();
}

void SensorPlot::attach(
    QObject *seriesObject, QObject *bandObject, QObject *xAxisObject, QObject *yAxisObject)
{
    series = qobject_cast<QXYSeries *>(seriesObject);
    band = qobject_cast<QAreaSeries *>(bandObject);
    xAxis = qobject_cast<QValueAxis *>(xAxisObject);
    yAxis = qobject_cast<QValueAxis *>(yAxisObject);
    draw();
}

void SensorPlot::setPlotArea(int width, int height)
{
    if (height >= 1 && height != rows) {
        rows = height;
        if (yAxis && !drawing)
            placeTicks(*yAxis, rows, PixelsPerYTick);
    }
    if (width < 1 || width == columns)
        return;
    columns = width;
    // A new range moves the plot area while the drawing goes on, which then uses the new width.
    if (!drawing)
        draw();
}

void SensorPlot::draw()
{
    if (!series || !band || !band->upperSeries() || !band->lowerSeries() || !xAxis || !yAxis)
        return;
    const QScopedValueRollback busy(drawing, true);
    QLineSeries &upper = *band->upperSeries();
    QLineSeries &lower = *band->lowerSeries();
    // Emptied before the ranges change: QtCharts recomputes every point at each range change.
    series->clear();
    upper.clear();
    lower.clear();
    showAxis(*xAxis, chart.XAxis, chart.TextColor);
    showAxis(*yAxis, chart.YAxis, chart.TextColor);
    placeTicks(*xAxis, columns, PixelsPerXTick);
    placeTicks(*yAxis, rows, PixelsPerYTick);
    if (chart.SeriesColor)
        series->setColor(*chart.SeriesColor);
    band->setPen(series->pen());
    band->setBrush(series->color());
    const auto records = qsizetype(chart.Points.size());
    series->setPointsVisible(chart.CircleMarkers && qreal(records) * MarkerSpacing <= columns);
    series->setMarkerSize(MarkerSize);
    drawnAsBand = records > columns;
    if (!drawnAsBand) {
        series->replace(QList<QPointF>(chart.Points.begin(), chart.Points.end()));
        drawnPoints = records;
        return;
    }
    const double xMin = chart.XAxis ? chart.XAxis->Minimum : 0;
    const double xMax = chart.XAxis ? chart.XAxis->Maximum : 0;
    const ColumnEnvelope envelope = chart.Points.EnvelopePerColumn(xMin, xMax, columns);
    drawnPoints = envelope.Upper.size() + envelope.Lower.size();
    upper.replace(envelope.Upper);
    lower.replace(envelope.Lower);
}

QVariantMap SensorPlot::trackerAt(double x, double y, double yPerPixel) const
{
    // A column of a band shows only its extremes: the pointer names the record it is on in its column.
    const std::optional<QPointF> nearest = chart.XAxis && qsizetype(chart.Points.size()) > columns
        ? chart.Points.NearestInColumn(
            PlotDecimation::ColumnGrid(chart.XAxis->Minimum, chart.XAxis->Maximum, columns), { x, y },
            yPerPixel)
        : chart.Points.NearestByX(x);
    if (!nearest)
        return {};
    const QString xTitle = chart.XAxis ? chart.XAxis->Title : QString();
    const QString yTitle = chart.YAxis ? chart.YAxis->Title : QString();
    return { { QStringLiteral("text"),
                 FormatTracker(chart.TrackerFormat, xTitle, nearest->x(), yTitle, nearest->y()) },
        { QStringLiteral("x"), nearest->x() }, { QStringLiteral("y"), nearest->y() } };
}
