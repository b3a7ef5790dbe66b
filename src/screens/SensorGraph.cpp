/*
 * Builds the chart of one record field from the logs of the diagnostics view model and hands it to
 * the plot. The software version selects the log list and whether X is time or the sample number.
 * One pass over the records finds their ranges and gathers the block extremes the band is drawn
 * from; the axes, the points and the tracker format follow from that. The points scale values as
 * they are read, so the records stay in robot units.
 */
#include "screens/SensorGraph.h"

#include "screens/DiagnosticsViewModel.h"
#include "screens/RecordPoints.h"
#include "screens/SensorPlot.h"
#include "screens/SensorRecordFields.h"
#include "screens/SettingsViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

const QString DepthProperty = QStringLiteral("SensorDepth");

// A unit the settings cannot hold shows the robot's own centimetres, so depth still points down.
QString knownDepthUnit(const QString &unit)
{
    static const QStringList known { QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("ft"),
        QStringLiteral("inch") };
    return known.contains(unit) ? unit : QStringLiteral("cm");
}

// Multiplies centimetres into the unit: 250 cm times 0.01 gives 2.5 m. Unlisted units keep
// centimetres.
float depthFactor(const QString &unit)
{
    if (unit == u"m")
        return 0.01f;
    if (unit == u"ft")
        return 0.0328084f;
    if (unit == u"inch")
        return 0.393700787f;
    return 1.0f;
}

// Depth and set point are centimetres, the rudder angle thousandths of a degree, the battery
// millivolts; depth is drawn downwards.
float factor(const QString &attribute, const QString &unit)
{
    // The minus sign turns a depth of 250 cm into -2.5 m, below zero on an upward Y axis.
    if (attribute == DepthProperty)
        return -depthFactor(unit);
    if (attribute == u"CurrentSp")
        return depthFactor(unit);
    if (attribute == u"RudderAngle" || attribute == u"SensorBattery")
        return 0.001f;
    return 1.0f;
}

QString yTitle(const QString &attribute, const QString &unit)
{
    if (attribute == DepthProperty || attribute == u"CurrentSp")
        return unit == u"inch" ? QStringLiteral("in") : unit;
    static const QStringList degrees { QStringLiteral("SensorEulerH"), QStringLiteral("SensorEulerR"),
        QStringLiteral("SensorEulerP"), QStringLiteral("SensorGyrX"), QStringLiteral("SensorGyrY"),
        QStringLiteral("SensorGyrZ"), QStringLiteral("RudderAngle") };
    if (degrees.contains(attribute))
        return QStringLiteral("deg");
    if (attribute == u"SensorBattery")
        return QStringLiteral("V");
    if (attribute == u"SensorDiagnostics" || attribute == u"ControlDiagnostics")
        return QStringLiteral("value");
    return QStringLiteral("m");
}

// How X follows the sample number.
struct TimeScale {
    double step = 1; // X per sample
    double duration = 0; // the X axis runs from 0 to here
    QString title;
};

// Step and duration are always divided together, so points and axis stay in one unit. A span of
// 36000 samples at 10 per second lasts 3600 seconds, shown as 60 minutes with a step of 0.1 / 60.
// The frequency must be above zero.
TimeScale timeScale(int64_t sampleSpan, double frequency)
{
    TimeScale scale;
    scale.duration = (double(sampleSpan) * (1000 / frequency)) / 1000;
    scale.step = 1000 / (frequency * 1000);
    scale.title = QStringLiteral("seconds");
    // The longer limit is tested first, as such a span passes the shorter one too. Exactly 7200
    // seconds still shows as 120 minutes.
    if (scale.duration > 7200) {
        scale.step /= 3600;
        scale.duration /= 3600;
        scale.title = QStringLiteral("hours");
    } else if (scale.duration > 600) {
        scale.step /= 60;
        scale.duration /= 60;
        scale.title = QStringLiteral("minutes");
    }
    return scale;
}

// What one pass over the records finds.
struct RecordSpan {
    // Values are as recorded, before the factor is applied.
    int32_t minV = 0;
    int32_t maxV = 0;
    int32_t minS = 0;
    int32_t maxS = 0;
    bool inSampleOrder = true;
};

// The records of a full log are larger than the caches, so what the band needs of them is gathered in
// the same pass; it is only good if the records turn out in sample order.
template <class Record>
RecordSpan spanOf(
    const QList<Record> &records, const RecordToPoint<Record> &toPoint, PlotDecimation::BlockExtremes *band)
{
    // The list must not be empty, since the first record seeds every range.
    RecordSpan span;
    span.minV = records.front().*toPoint.member;
    span.maxV = span.minV;
    span.minS = records.front().Sample;
    span.maxS = span.minS;
    int32_t previousS = span.minS;
    for (const Record &record : records) {
        const int32_t value = record.*toPoint.member;
        span.minV = std::min(span.minV, value);
        span.maxV = std::max(span.maxV, value);
        span.minS = std::min(span.minS, record.Sample);
        span.maxS = std::max(span.maxS, record.Sample);
        // Repeated sample numbers count as in order. One step back clears the flag for good, and
        // gathering stops there, leaving blocks that cover only part of the records.
        span.inSampleOrder = span.inSampleOrder && record.Sample >= previousS;
        previousS = record.Sample;
        if (band && span.inSampleOrder)
            band->Add(toPoint(record));
    }
    return span;
}

struct XScale {
    TimeScale scale;
    ChartAxis axis;
};

// Without a usable logging frequency time has no scale: X stays the sample number.
XScale xScaleOf(int32_t minS, int32_t maxS, bool overTime, double frequency)
{
    if (overTime && std::isfinite(frequency) && frequency > 0) {
        // Widened first, because the difference of two 32-bit sample numbers may not fit in 32
        // bits.
        const TimeScale scale = timeScale(int64_t { maxS } - minS, frequency);
        return { scale, ChartAxis { scale.title, 0, scale.duration } };
    }
    const TimeScale scale { 1, 0, QStringLiteral("samples") };
    return { scale, ChartAxis { scale.title, double(minS), double(maxS) } };
}

// Without records the chart keeps its colour and tracker format but gets neither points nor axes.
// The attribute is taken by value because an unknown one is replaced here.
template <class Record>
SensorChart chartOf(const std::optional<QList<Record>> &records, QString attribute, bool overTime,
    const SensorGraph::PlotSettings &settings)
{
    SensorChart chart;
    // Replacing the name, not just the field, keeps the factor and the Y title in step with the
    // depth that is plotted.
    if (!SensorRecordFields::Find<Record>(attribute))
        attribute = DepthProperty;
    const int32_t Record::*member = SensorRecordFields::Find<Record>(attribute);
    if (records && !records->isEmpty()) {
        const QString unit = knownDepthUnit(settings.DepthUnit);
        const float k = factor(attribute, unit);
        // Records in sample order span from the first sample to the last, which gives X before the pass.
        const int32_t firstS = records->front().Sample;
        const int32_t lastS = records->back().Sample;
        const XScale expected = xScaleOf(firstS, lastS, overTime, settings.LoggingFrequency);
        const RecordToPoint<Record> expectedToPoint { member, k, expected.scale.step };
        // A first sample after the last already proves the records out of order, so gathering
        // would be wasted.
        const bool gather = firstS <= lastS && std::isfinite(expected.scale.step);
        PlotDecimation::BlockExtremes band;
        const RecordSpan span = spanOf(*records, expectedToPoint, gather ? &band : nullptr);
        // For records in order this equals the expected scale, so the X values in the gathered
        // blocks agree with those the points give. Otherwise the true range may differ from first
        // to last, and the scale with it.
        const XScale x = xScaleOf(span.minS, span.maxS, overTime, settings.LoggingFrequency);
        std::vector<PlotDecimation::Extremes> blocks = band.Take();
        // Without blocks, RecordPoints relies on its own copy sorted by X.
        if (!span.inSampleOrder)
            blocks.clear();
        chart.Points = ChartPoints(std::make_shared<RecordPoints<Record>>(*records,
            RecordToPoint<Record> { member, k, x.scale.step }, span.inSampleOrder, std::move(blocks)));
        chart.XAxis = x.axis;
        // The subtraction is done in 64 bits, as the range of 32-bit values can overflow them. A
        // constant value gets a range of 10 so the axis has some height: 500 everywhere gives 498
        // to 502 before the factor.
        int64_t r = int64_t { span.maxV } - span.minV;
        if (r == 0)
            r = 10;
        double low = (span.minV - 0.2 * double(r)) * double(k);
        double high = (span.maxV + 0.2 * double(r)) * double(k);
        // A negative factor turns the limits round: depths from 100 to 300 cm give -60 and -340,
        // swapped to run from -340 to -60.
        if (low > high)
            std::swap(low, high);
        chart.YAxis = ChartAxis { yTitle(attribute, unit), low, high };
    }
    chart.SeriesColor = QColor(5, 57, 74);
    const QString xTitle = chart.XAxis ? chart.XAxis->Title : QString();
    const QString yAxisTitle = chart.YAxis ? chart.YAxis->Title : QString();
    // The titles after the colons have no effect in FormatTracker, which writes the titles passed
    // to it. X is rounded to a whole number and Y keeps at most two decimals.
    chart.TrackerFormat = QStringLiteral("{0}\n{1:") + xTitle + QStringLiteral("}: {2:0}\n{3:") + yAxisTitle
        + QStringLiteral("}: {4:0.##}");
    return chart;
}

} // namespace

namespace SensorGraph {

SensorChart InitGraph()
{
    return SensorChart();
}

SensorChart BuildGraph(const DiagnosticsViewModel &viewModel, int32_t SWVersion,
    const std::optional<QString> &GraphAttribute, const PlotSettings &settings)
{
    const QString attribute = GraphAttribute.value_or(DepthProperty);
    // PropertyFor must split at the same version, or a label would be looked up among the options
    // of the other log.
    if (SWVersion < FirstDiagnosticsVersion)
        return chartOf(viewModel.ReadLogs(), attribute, false, settings);
    return chartOf(viewModel.ReadLogs2(), attribute, true, settings);
}

PlotSettings CurrentSettings()
{
    const SettingsViewModel &settings = SettingsViewModel::Instance();
    return { double(settings.LoggingFrequency), settings.DepthUnit() };
}

void UpdateGraph(
    DiagnosticsViewModel &viewModel, int32_t SWVersion, const std::optional<QString> &GraphAttribute)
{
    // The settings are read at this moment; a later change of unit or frequency shows only after
    // another call.
    SensorChart chart = BuildGraph(viewModel, SWVersion, GraphAttribute, CurrentSettings());
    // The view model may have no plot, and the chart is then dropped.
    if (SensorPlot *plot = viewModel.Plot())
        plot->SetChart(std::move(chart));
}

std::optional<QString> PropertyFor(
    const DiagnosticsViewModel &viewModel, int32_t SWVersion, const QString &label)
{
    return DiagnosticsViewModel::PropertyOf(
        SWVersion < FirstDiagnosticsVersion ? viewModel.GraphOptions() : viewModel.GraphOptions2(), label);
}

} // namespace SensorGraph
