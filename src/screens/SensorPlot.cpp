#include "screens/SensorPlot.h"

#include "screens/PlotDecimation.h"

#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>

namespace {

constexpr qreal MarkerSize = 4;

// QtCharts draws nothing on an axis whose ends meet: one record widens it around its value.
void setRange(QValueAxis &axis, const ChartAxis &range)
{
    if (range.Maximum > range.Minimum)
        axis.setRange(range.Minimum, range.Maximum);
    else
        axis.setRange(range.Minimum - 0.5, range.Maximum + 0.5);
}

void showAxis(QValueAxis &axis, const std::optional<ChartAxis> &range, const QColor &textColor)
{
    axis.setVisible(range.has_value());
    if (!range)
        return;
    setRange(axis, *range);
    axis.setTitleText(range->Title);
    axis.setLabelsColor(textColor);
    axis.setTitleBrush(textColor);
}

} // namespace

void SensorPlot::SetChart(SensorChart next)
{
    chart = std::move(next);
    const auto xOrder = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
    sortedCopy.clear();
    if (!std::is_sorted(chart.Points.begin(), chart.Points.end(), xOrder)) {
        sortedCopy = chart.Points;
        std::stable_sort(sortedCopy.begin(), sortedCopy.end(), xOrder);
    }
    sortedCopy.shrink_to_fit();
    draw();
    emit ChartChanged();
}

std::span<const QPointF> SensorPlot::byX() const
{
    return sortedCopy.empty() ? std::span<const QPointF>(chart.Points) : std::span<const QPointF>(sortedCopy);
}

void SensorPlot::attach(QObject *seriesObject, QObject *xAxisObject, QObject *yAxisObject)
{
    series = qobject_cast<QXYSeries *>(seriesObject);
    xAxis = qobject_cast<QValueAxis *>(xAxisObject);
    yAxis = qobject_cast<QValueAxis *>(yAxisObject);
    draw();
}

void SensorPlot::setColumns(int pixels)
{
    if (pixels < 1 || pixels == columns)
        return;
    columns = pixels;
    draw();
}

void SensorPlot::draw()
{
    if (!series || !xAxis || !yAxis)
        return;
    // Emptied before the ranges change: QtCharts recomputes every point at each range change.
    series->clear();
    showAxis(*xAxis, chart.XAxis, chart.TextColor);
    showAxis(*yAxis, chart.YAxis, chart.TextColor);
    if (chart.SeriesColor)
        series->setColor(*chart.SeriesColor);
    series->setPointsVisible(chart.CircleMarkers);
    series->setMarkerSize(MarkerSize);
    const double xMin = chart.XAxis ? chart.XAxis->Minimum : 0;
    const double xMax = chart.XAxis ? chart.XAxis->Maximum : 0;
    const QList<QPointF> shown = DecimatePerColumn(byX(), xMin, xMax, columns);
    drawnPoints = shown.size();
    series->replace(shown);
}

QVariantMap SensorPlot::trackerAt(double x) const
{
    const QPointF *nearest = NearestByX(byX(), x);
    if (!nearest)
        return {};
    const QString xTitle = chart.XAxis ? chart.XAxis->Title : QString();
    const QString yTitle = chart.YAxis ? chart.YAxis->Title : QString();
    return { { QStringLiteral("text"),
                 FormatTracker(chart.TrackerFormat, xTitle, nearest->x(), yTitle, nearest->y()) },
        { QStringLiteral("x"), nearest->x() }, { QStringLiteral("y"), nearest->y() } };
}
