/*
 * Checks the path from sensor records to what the user sees: records go into a
 * DiagnosticsViewModel, BuildGraph turns them into a SensorChart, and the chart is thinned to
 * pixel columns, tracked under the pointer and given round axis ticks. The version number passed
 * to BuildGraph picks the record list: 6 reads the older layout over sample numbers, 93 the newer
 * one over time. The fast lookups are compared with plain sorted or exhaustive searches. The last
 * tests cover the view model's notifications, attribute lookup by name and the naming of
 * downloaded files.
 */
#include "ScreensTestSupport.h"
#include "screens/AxisTicks.h"
#include "screens/DiagnosticsPage.h"
#include "screens/DiagnosticsViewModel.h"
#include "screens/PlotDecimation.h"
#include "screens/SensorGraph.h"
#include "screens/SensorLogDownload.h"
#include "screens/SensorPlot.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>

using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;
using SensorGraph::PlotSettings;

namespace {

// Newer-layout records numbered from 0 with the given values of one property.
QList<SensorAndDiagnostics> newer(int count, int32_t SensorAndDiagnostics::*member, int32_t value)
{
    // The pointer to member lets one helper fill whichever property a case plots. Since the value
    // is the same in each record, the Y axis range comes from the margin alone.
    QList<SensorAndDiagnostics> records;
    for (int i = 0; i < count; ++i) {
        SensorAndDiagnostics record;
        record.Sample = i;
        record.*member = value;
        records << record;
    }
    return records;
}

// Version 93 makes BuildGraph read the list given to setReadLogs2. The view model is gone when
// this returns, so the chart must keep what its points and axes need without it.
SensorChart timeChart(
    QList<SensorAndDiagnostics> records, const QString &attribute, const PlotSettings &settings)
{
    DiagnosticsViewModel viewModel;
    viewModel.setReadLogs2(std::move(records));
    return SensorGraph::BuildGraph(viewModel, 93, attribute, settings);
}

TEST(SensorGraph, TimeModeScalesTitlesAndBoundsEachProperty)
{
    // Expected values follow from the raw integers. Depth is in centimetres and plotted downwards:
    // 500 becomes -5 m, and 254 becomes -100 in. Battery and rudder are divided by 1000. A flat
    // list gets two raw units of margin on either side, scaled like the data, so 500 gives -5.02
    // to -4.98 m and a battery value of 12345 gives 12.343 to 12.347 V. The set point is scaled
    // like depth but keeps its sign.
    const struct {
        const char *name = nullptr;
        QList<SensorAndDiagnostics> records;
        const char *attribute = nullptr;
        PlotSettings settings;
        double y = 0; // of every point
        double yMin = 0, yMax = 0;
        const char *yTitle = nullptr;
    } cases[] = {
        { "flat depth in m", newer(3, &SensorAndDiagnostics::SensorDepth, 500), "SensorDepth", { 5, "m" }, -5,
            -5.02, -4.98, "m" },
        { "battery in V", newer(2, &SensorAndDiagnostics::SensorBattery, 12345), "SensorBattery", { 5, "m" },
            12.345, 12.343, 12.347, "V" },
        { "rudder in deg", newer(2, &SensorAndDiagnostics::RudderAngle, -15000), "RudderAngle", { 5, "m" },
            -15, -15.002, -14.998, "deg" },
        { "depth in inch", newer(2, &SensorAndDiagnostics::SensorDepth, 254), "SensorDepth", { 5, "inch" },
            -100, -100 - 256 * 0.393700787 + 254 * 0.393700787, -100 + 2 * 0.393700787, "in" },
        { "GyrX is not in the newer layout: depth", newer(2, &SensorAndDiagnostics::SensorDepth, 100),
            "SensorGyrX", { 5, "cm" }, -100, -102, -98, "cm" },
        { "diagnostics unscaled", newer(2, &SensorAndDiagnostics::SensorDiagnostics, 7), "SensorDiagnostics",
            { 5, "m" }, 7, 5, 9, "value" },
        { "set point in ft", newer(2, &SensorAndDiagnostics::CurrentSp, 1000), "CurrentSp", { 5, "ft" },
            32.8084, 998 * 0.0328084, 1002 * 0.0328084, "ft" },
        { "an unknown unit shows centimetres, depth still downwards",
            newer(2, &SensorAndDiagnostics::SensorDepth, 40), "SensorDepth", { 5, "yard" }, -40, -42, -38,
            "cm" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SensorChart chart = timeChart(c.records, c.attribute, c.settings);
        ASSERT_TRUE(chart.YAxis && chart.XAxis);
        for (const QPointF &point : chart.Points)
            EXPECT_NEAR(point.y(), c.y, 1e-4);
        EXPECT_NEAR(chart.YAxis->Minimum, c.yMin, 1e-5);
        EXPECT_NEAR(chart.YAxis->Maximum, c.yMax, 1e-5);
        // Negating depth also swaps which raw bound is the lower one. Were the bounds not swapped
        // with it, the axis would run backwards.
        EXPECT_LT(chart.YAxis->Minimum, chart.YAxis->Maximum);
        EXPECT_EQ(chart.YAxis->Title, c.yTitle);
        EXPECT_EQ(chart.SeriesColor, QColor(5, 57, 74));
        EXPECT_TRUE(chart.CircleMarkers);
        EXPECT_EQ(chart.TextColor, QColor(200, 200, 200));
        EXPECT_EQ(chart.PlotAreaBorderColor, QColor(200, 200, 200));
    }
}

TEST(SensorGraph, TheTimeUnitChangesOnlyPastItsStrictBounds)
{
    // At 5 samples a second, sample 3000 is 600 s and still shown in seconds, while 3001 is 600.2
    // s, shown as 10.003333 minutes. Likewise 36000 is 7200 s, or 120 minutes, and 36001 passes
    // into hours at 7200.2 / 3600 = 2.0000556.
    const struct {
        int lastSample;
        const char *unit;
        double xMax;
    } cases[] = {
        { 3000, "seconds", 600 },
        { 3001, "minutes", 10.003333 },
        { 36000, "minutes", 120 },
        { 36001, "hours", 2.0000556 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lastSample);
        QList<SensorAndDiagnostics> records(2);
        records[1].Sample = c.lastSample;
        const SensorChart chart = timeChart(records, "SensorDepth", { 5, "m" });
        EXPECT_EQ(chart.XAxis->Title, c.unit);
        EXPECT_EQ(chart.XAxis->Minimum, 0);
        EXPECT_NEAR(chart.XAxis->Maximum, c.xMax, 1e-6);
        EXPECT_NEAR(chart.Points.back().x(), c.xMax, 1e-6) << "the last sample ends the axis";
        // Only %1 is filled in here. The numbered braces stay in the format for FormatTracker to
        // replace when a point is tracked.
        EXPECT_EQ(chart.TrackerFormat, QStringLiteral("{0}\n{1:%1}: {2:0}\n{3:m}: {4:0.##}").arg(c.unit));
    }
}

TEST(SensorGraph, OneRecordFlatListsAndNoFrequencyGiveFiniteOrderedAxes)
{
    // A single record leaves the X axis with no width, 0 to 0, so code that divides by the X range
    // must allow for zero. Y still gets its margin of 2 around 45.
    SensorChart one
        = timeChart(newer(1, &SensorAndDiagnostics::SensorEulerH, 45), "SensorEulerH", { 5, "m" });
    EXPECT_EQ(one.XAxis->Minimum, 0);
    EXPECT_EQ(one.XAxis->Maximum, 0);
    EXPECT_DOUBLE_EQ(one.YAxis->Minimum, 43);
    EXPECT_DOUBLE_EQ(one.YAxis->Maximum, 47);

    // None of these can turn a sample number into a time: zero would divide by zero, a negative
    // one would run time backwards, and NaN would spread to each X. The chart then falls back to
    // the sample numbers, so X ends at 50.
    for (const double frequency : { 0.0, -1.0, std::nan("") }) {
        SCOPED_TRACE(frequency);
        QList<SensorAndDiagnostics> records(2);
        records[1].Sample = 50;
        const SensorChart chart = timeChart(records, "SensorDepth", { frequency, "m" });
        EXPECT_EQ(chart.XAxis->Title, "samples");
        EXPECT_EQ(chart.XAxis->Maximum, 50);
        for (const QPointF &point : chart.Points)
            EXPECT_TRUE(std::isfinite(point.x()));
    }
}

TEST(SensorGraph, SampleModePlotsTheOlderRecordsOverTheirNumbers)
{
    // Both lists are filled, with different lengths and values, so reading the wrong one shows at
    // once. X keeps the records' own numbers, 10 to 12, and does not restart at 0. The values 0,
    // 20 and 40 spread over 40 and get a margin of 8 on either side, hence -8 to 48.
    DiagnosticsViewModel viewModel;
    QList<SensorMinimal> records(3);
    for (int i = 0; i < 3; ++i) {
        records[i].Sample = 10 + i;
        records[i].SensorEulerH = 20 * i;
    }
    viewModel.setReadLogs(records);
    viewModel.setReadLogs2(newer(5, &SensorAndDiagnostics::SensorEulerH, 1));
    const SensorChart chart
        = SensorGraph::BuildGraph(viewModel, 6, QStringLiteral("SensorEulerH"), { 5, "m" });
    ASSERT_EQ(chart.Points.size(), 3u) << "the older list, not the newer";
    EXPECT_EQ(chart.Points[2], QPointF(12, 40));
    EXPECT_EQ(chart.XAxis->Title, "samples");
    EXPECT_EQ(chart.XAxis->Minimum, 10);
    EXPECT_EQ(chart.XAxis->Maximum, 12);
    EXPECT_DOUBLE_EQ(chart.YAxis->Minimum, -8);
    EXPECT_DOUBLE_EQ(chart.YAxis->Maximum, 48);
    EXPECT_EQ(chart.YAxis->Title, "deg");

    // With no attribute given the graph must still build. One record numbered 10 gives an X axis
    // from 10 to 10.
    records.resize(1);
    viewModel.setReadLogs(records);
    const SensorChart single = SensorGraph::BuildGraph(viewModel, 6, std::nullopt, { 5, "m" });
    EXPECT_EQ(single.XAxis->Minimum, 10);
    EXPECT_EQ(single.XAxis->Maximum, 10);
}

TEST(SensorGraph, NoRecordsGiveAnEmptySeriesWithoutAxes)
{
    // No list has been set yet, so both versions are tried on a fresh view model. The axes stay
    // unset, which means that whoever reads a chart must test them before using their range.
    DiagnosticsViewModel viewModel;
    for (const int version : { 6, 93 }) {
        const SensorChart chart
            = SensorGraph::BuildGraph(viewModel, version, QStringLiteral("SensorDepth"), { 5, "m" });
        EXPECT_TRUE(chart.Points.empty());
        EXPECT_FALSE(chart.XAxis || chart.YAxis);
    }
    viewModel.setReadLogs2({});
    EXPECT_FALSE(SensorGraph::BuildGraph(viewModel, 93, std::nullopt, { 5, "m" }).XAxis);
    const SensorChart initial = Pages::DiagnosticsPage::InitGraph();
    EXPECT_FALSE(initial.SeriesColor) << "the component's default colour";
    EXPECT_TRUE(initial.CircleMarkers);
    EXPECT_FALSE(initial.XAxis);
}

TEST(SensorGraph, TheTrackerShowsWholeXAndAtMostTwoDecimalsOfY)
{
    // The series name for {0} is empty, so the text starts with a line break. Halves round away
    // from zero, 12.5 to 13; trailing zeros are dropped, as in 4.1; and a small negative value
    // that rounds to zero loses its sign, so -0.2 shows as 0 and not -0.
    const QString format = QStringLiteral("{0}\n{1:seconds}: {2:0}\n{3:V}: {4:0.##}");
    EXPECT_EQ(FormatTracker(format, "seconds", 12.5, "V", 12.345), "\nseconds: 13\nV: 12.35");
    EXPECT_EQ(FormatTracker(format, "seconds", 0.2, "V", -5), "\nseconds: 0\nV: -5");
    EXPECT_EQ(FormatTracker(format, "seconds", 3, "V", 4.1), "\nseconds: 3\nV: 4.1");
    EXPECT_EQ(FormatTracker(format, "seconds", -0.2, "V", -0.001), "\nseconds: 0\nV: 0");
}

TEST(SensorGraph, TheBandKeepsEverySpikeWithTwoPointsAColumn)
{
    // The background runs through 0 to 6, with one record far above and one far below it. Thinning
    // by taking every n-th record, or by averaging, would lose both. 100000 records over 200
    // columns make 500 a column.
    std::vector<QPointF> points;
    points.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        points.emplace_back(i, i == 31337 ? 1000 : (i == 70001 ? -1000 : i % 7));
    const ColumnEnvelope band = EnvelopePerColumn(points, 0, 99999, 200);
    EXPECT_EQ(band.Upper.size(), 200);
    EXPECT_EQ(band.Lower.size(), 200);
    EXPECT_TRUE(band.Upper.contains(QPointF(31337, 1000)));
    EXPECT_TRUE(band.Lower.contains(QPointF(70001, -1000)));
    const auto xOrder = [](QPointF a, QPointF b) { return a.x() < b.x(); };
    EXPECT_TRUE(std::is_sorted(band.Upper.begin(), band.Upper.end(), xOrder));
    EXPECT_TRUE(std::is_sorted(band.Lower.begin(), band.Lower.end(), xOrder));
    for (qsizetype column = 0; column < band.Upper.size(); ++column) {
        // Dividing the kept record's X by 500 gives back its column: the spike at 31337 belongs to
        // column 62. A record that slipped over a column border would break the match.
        EXPECT_EQ(int(band.Upper[column].x()) / 500, column) << "each column's own records";
        EXPECT_LE(band.Lower[column].y(), band.Upper[column].y());
    }

    // Records beyond the range fall into the edge columns.
    const ColumnEnvelope edges = EnvelopePerColumn(points, 1000, 2000, 10);
    // Ten columns over 1000 to 2000 are 100 wide each. The first also takes the records from 0 to
    // 999 and still peaks at 6; the last takes those beyond 2000, and with them both spikes.
    ASSERT_EQ(edges.Upper.size(), 10);
    EXPECT_EQ(edges.Upper.front().y(), 6);
    EXPECT_EQ(edges.Upper.back(), QPointF(31337, 1000));
    EXPECT_EQ(edges.Lower.back(), QPointF(70001, -1000));
    EXPECT_TRUE(EnvelopePerColumn({}, 0, 1, 10).Upper.isEmpty());

    // 31336.6 lies 0.4 from record 31337 and 0.6 from 31336. Positions outside the list give its
    // first or last record, and an empty list gives null, so a caller with possibly no points must
    // test the pointer.
    EXPECT_EQ(*NearestByX(points, 31336.6), QPointF(31337, 1000)) << "the exact record, not a kept point";
    EXPECT_EQ(NearestByX(points, -5)->x(), 0);
    EXPECT_EQ(NearestByX(points, 1e9)->x(), 99999);
    EXPECT_EQ(NearestByX({}, 1), nullptr);
}

// The chart reads its points from the records in place; drawn and tracked they must match the list of
// those points sorted by X, and the tracker must name the record whose X lies nearest.
TEST(SensorGraph, PointsReadFromTheRecordsDrawAndTrackAsTheirSortedList)
{
    // At 5 samples a second, 40000 records last 7999.8 s, enough for the hours axis, where X is a
    // fraction that rounding can affect. The multiplier scatters the depths over -600 to 600, so
    // neighbours differ and a wrong pick is visible.
    QList<SensorAndDiagnostics> inOrder = newer(40000, &SensorAndDiagnostics::SensorDepth, 0);
    for (qsizetype i = 0; i < inOrder.size(); ++i)
        inOrder[i].SensorDepth = int32_t((i * 7919) % 1201) - 600;
    QList<SensorAndDiagnostics> edited = inOrder; // a file edited by hand: samples repeated and out of order
    std::swap(edited[100].Sample, edited[30000].Sample);
    edited[5000].Sample = edited[4999].Sample;
    QList<SensorAndDiagnostics> runs = inOrder; // long runs of equal values, a sample repeated in order
    for (qsizetype i = 0; i < runs.size(); ++i)
        runs[i].SensorDepth = int32_t((i / 300) % 5);
    runs[5000].Sample = runs[4999].Sample;
    const struct {
        const char *name = nullptr;
        QList<SensorAndDiagnostics> records;
    } cases[] = { { "in sample order", inOrder }, { "runs of equal values", runs }, { "edited", edited } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SensorChart chart = timeChart(c.records, "SensorDepth", { 5, "m" });
        ASSERT_EQ(chart.XAxis->Title, "hours");
        // The reference is a sorted copy. The sort has to be stable: two records with the same
        // sample have the same X, and keeping their list order settles which of them counts as
        // first.
        std::vector<QPointF> byX(chart.Points.begin(), chart.Points.end());
        std::stable_sort(byX.begin(), byX.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });

        // The widths run from one column for everything, through about 55 records a column at 725
        // and 729, to more columns than there are records, where some columns stay empty.
        for (const int columns : { 1, 7, 725, 729, 100000 }) {
            const ColumnEnvelope expected = EnvelopePerColumn(byX, 0, chart.XAxis->Maximum, columns);
            const ColumnEnvelope drawn = chart.Points.EnvelopePerColumn(0, chart.XAxis->Maximum, columns);
            EXPECT_EQ(drawn.Upper, expected.Upper) << columns << " columns";
            EXPECT_EQ(drawn.Lower, expected.Lower) << columns << " columns";
        }

        // One sample's distance in X, about 0.0000556 hours. Records 0 and 1 are left unedited in
        // each case, so their gap is the regular one.
        const double step = byX[1].x() - byX[0].x();
        // Around the edited records, and a spread of others.
        std::vector<size_t> around { 99, 100, 101, 4999, 5000, 5001, 29999, 30000, 30001, byX.size() - 1 };
        for (size_t i = 0; i < byX.size(); i += 997)
            around.push_back(i);
        for (const size_t i : around) {
            // Each record is tried exactly, halfway to the next sample, where two records can be
            // equally near, and at a third of the way. The last two positions lie before the first
            // record and far beyond the last.
            for (const double x : { byX[i].x(), byX[i].x() + step / 2, byX[i].x() + step / 3, -1.0, 1e9 }) {
                const std::optional<QPointF> tracked = chart.Points.NearestByX(x);
                ASSERT_TRUE(tracked);
                EXPECT_EQ(*tracked, *NearestByX(byX, x)) << "at " << x;
                // An exhaustive search gives the smallest distance without relying on any order.
                // Both lookups could agree and still be wrong; this would show it.
                double nearest = std::numeric_limits<double>::infinity();
                for (const QPointF &point : byX)
                    nearest = std::min(nearest, std::abs(point.x() - x));
                EXPECT_EQ(std::abs(tracked->x() - x), nearest) << "at " << x;
            }
        }
    }
    EXPECT_FALSE(SensorChart().Points.NearestByX(1)) << "nothing plotted, nothing tracked";
}

// Older-layout records numbered from 0, flat at 0 but for a spike of 1000 at each of the given records.
QList<SensorMinimal> olderWithSpikes(int count, std::initializer_list<int> spikes)
{
    QList<SensorMinimal> records(count);
    for (int i = 0; i < count; ++i)
        records[i].Sample = i;
    // Spikes are indexes into the list, so each must be below count.
    for (const int spike : spikes)
        records[spike].SensorEulerH = 1000;
    return records;
}

// With more records than pixel columns, a column holds many records but shows only its extremes: the
// pointer must reach the one it is on, found in X and Y within its column, not the one nearest in X.
TEST(SensorPlot, TheTrackerFindsTheRecordUnderThePointerWithinItsColumn)
{
    constexpr int Columns = 500;
    // Y per pixel of a plot 400 high over the axis range.
    const auto yPerPixel
        = [](const SensorChart &chart) { return (chart.YAxis->Maximum - chart.YAxis->Minimum) / 400; };
    // 5000 records over 500 columns put about ten in each. Records 2500 and 2503 share a column,
    // so a pointer at X 2503 and Y 1000 finds the spike at 2500, while at Y 0 it finds flat record
    // 2503. With 50 records there is at most one to a column, and the nearest in X wins: 26,
    // although the spike at 25 matches the pointer's Y.
    const struct {
        const char *name = nullptr;
        int records = 0;
        int spike = 0;
        double pointerX = 0;
        double pointerY = 0;
        double trackedX = 0;
    } cases[] = {
        { "dense: the spike's tip beside it in its column", 5000, 2500, 2503, 1000, 2500 },
        { "dense: below the tip, the flat record nearest in X", 5000, 2500, 2503, 0, 2503 },
        { "dense: the first record's spike", 5000, 0, 4, 990, 0 },
        { "dense: the last record's spike", 5000, 4999, 4995, 1000, 4999 },
        { "dense: beyond the plot, the edge column", 5000, 4999, 6000, 1000, 4999 },
        { "sparse: the record nearest in X, whatever Y", 50, 25, 26, 1000, 26 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticsViewModel viewModel;
        viewModel.setReadLogs(olderWithSpikes(c.records, { c.spike }));
        SensorPlot plot;
        // The plot's width decides how many records share a column, and with that whether Y has a
        // say in the tracking. Without a plot area the dense and sparse cases could not be told
        // apart.
        plot.setPlotArea(Columns, 400);
        plot.SetChart(SensorGraph::BuildGraph(viewModel, 6, QStringLiteral("SensorEulerH"), { 5, "m" }));
        // The pointer is given in axis units. The last argument says how much Y one pixel covers,
        // here the axis range divided by the plot height of 400.
        const QVariantMap tracked = plot.trackerAt(c.pointerX, c.pointerY, yPerPixel(plot.Chart()));
        EXPECT_EQ(tracked["x"].toDouble(), c.trackedX);
        const double y = c.trackedX == c.spike ? 1000 : 0;
        EXPECT_EQ(tracked["y"].toDouble(), y);
        EXPECT_EQ(tracked["text"].toString(),
            FormatTracker(plot.Chart().TrackerFormat, "samples", c.trackedX, "deg", y));
    }
    SensorPlot empty;
    EXPECT_TRUE(empty.trackerAt(1, 1, 1).isEmpty()) << "nothing plotted, nothing tracked";
}

TEST(SensorGraph, TicksFallOnRoundValuesInsideTheRange)
{
    // The interval is the smallest of 1, 2 or 5 times a power of ten that is no less than the
    // range divided by the count asked for. 600 / 8 = 75 gives 100, and 2.0000556 / 8 is just over
    // 0.25 and gives 0.5. The anchor is the first multiple of the interval inside the range: 200
    // for 3 to 1203, and 0 for -8 to 48. A range of no width gets interval 1.
    const struct {
        double minimum, maximum;
        int most;
        double interval, anchor;
        int decimals;
    } cases[] = {
        { 0, 600, 8, 100, 0, 0 },
        { 0, 10.003333, 8, 2, 0, 0 },
        { 0, 2.0000556, 8, 0.5, 0, 1 },
        { -5.02, -4.98, 6, 0.01, -5.02, 2 },
        { -102, -98, 6, 1, -102, 0 },
        { 12.343, 12.347, 6, 0.001, 12.343, 3 },
        { -8, 48, 6, 10, 0, 0 },
        { 3, 1203, 6, 200, 200, 0 },
        { 0, 0, 6, 1, 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum);
        const AxisTicks ticks = RoundTicks(c.minimum, c.maximum, c.most);
        // Bounds such as -5.02 are not exact in binary, so the comparisons allow a billionth of an
        // interval.
        EXPECT_NEAR(ticks.Interval, c.interval, c.interval * 1e-9);
        EXPECT_NEAR(ticks.Anchor, c.anchor, c.interval * 1e-9);
        EXPECT_EQ(ticks.Decimals, c.decimals);
        EXPECT_GE(ticks.Anchor, c.minimum - c.interval * 1e-9) << "the first tick inside the range";
        EXPECT_LE(ticks.Anchor, c.maximum + c.interval * 1e-9);
        EXPECT_LE((c.maximum - c.minimum) / ticks.Interval, c.most) << "no more ticks than asked";
    }
}

TEST(DiagnosticsViewModel, TablesInPickerOrderAndSettersThatAlwaysNotify)
{
    DiagnosticsViewModel viewModel;
    EXPECT_FALSE(viewModel.HaveLogs());
    EXPECT_EQ(viewModel.SelectedGraph(), "Depth");
    EXPECT_EQ(viewModel.GraphOptions().size(), 10);
    EXPECT_EQ(
        viewModel.GraphOptions()[4], std::make_pair(QStringLiteral("GyrX"), QStringLiteral("SensorGyrX")));
    EXPECT_EQ(viewModel.GraphOptions2().size(), 9);
    EXPECT_EQ(viewModel.GraphOptions2().back().second, "ControlDiagnostics");
    EXPECT_EQ(viewModel.GraphOptions_Basic().size(), 1);
    // The newer layout has no GyrX, so a graph chosen from the older table may have no property
    // here. The lookup then answers nullopt, which the caller has to handle.
    EXPECT_EQ(DiagnosticsViewModel::PropertyOf(viewModel.GraphOptions2(), "GyrX"), std::nullopt);

    // The spy starts after the getters. "Depth" is already selected and both lists are set empty,
    // yet each of the four setters notifies; setting either list announces HaveLogs, not the list
    // itself. The property's name is the signal's second argument.
    QSignalSpy changes(&viewModel, &BaseViewModel::PropertyChanged);
    viewModel.setSelectedGraph("Depth");
    viewModel.setReadLogs({});
    viewModel.setReadLogs2({});
    viewModel.setHaveLogs(true);
    QStringList names;
    for (const auto &change : changes)
        names << change[1].toString();
    EXPECT_EQ(names, QStringList({ "SelectedGraph", "HaveLogs", "HaveLogs", "HaveLogs" }));
    EXPECT_TRUE(viewModel.HaveLogs());
}

TEST(DiagnosticsPage, AttributesByNameInEachLayout)
{
    // The two layouts have different members, so a name is valid only for a given record type.
    // AttributeExists answers that from the type alone; GetAttributeValue throws for a name the
    // record lacks, so test first where the name may come from the other layout.
    SensorAndDiagnostics record;
    record.Ms_Timer = 77;
    record.Sample = 3;
    EXPECT_EQ(Pages::DiagnosticsPage::GetAttributeValue(record, "Ms_Timer"), 77);
    EXPECT_EQ(Pages::DiagnosticsPage::GetAttributeValue(record, "Sample"), 3);
    EXPECT_TRUE(Pages::DiagnosticsPage::AttributeExists<SensorMinimal>("SensorGyrZ"));
    EXPECT_FALSE(Pages::DiagnosticsPage::AttributeExists<SensorAndDiagnostics>("SensorGyrZ"));
    EXPECT_FALSE(Pages::DiagnosticsPage::AttributeExists<SensorMinimal>("sensordepth")) << "case counts";
    EXPECT_THROW(Pages::DiagnosticsPage::GetAttributeValue(record, "SensorGyrX"), std::invalid_argument);
}

TEST(SensorLogDownload, FileNamesByTheMinuteNeverOverwriteAnEarlierDownload)
{
    QTemporaryDir folder;
    // The 59 seconds are dropped and not rounded up, so two downloads within 14:05 ask for the
    // same name.
    const QDateTime at(QDate(2024, 3, 3), QTime(14, 5, 59));
    const QString first = SensorLogDownload::FileNameFor(folder.path(), at, false);
    EXPECT_EQ(first, folder.path() + "/03-03-2024-14-05_Sensor_Data.csv");
    EXPECT_EQ(SensorLogDownload::FileNameFor(folder.path(), at, true),
        folder.path() + "/03-03-2024-14-05_Sensor_Data_PARTIAL.csv");
    // Opening for writing creates the file, which takes the name. The next call must then move on
    // to (2), and after that to (3).
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = SensorLogDownload::FileNameFor(folder.path(), at, false);
    EXPECT_EQ(second, folder.path() + "/03-03-2024-14-05_Sensor_Data (2).csv");
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(SensorLogDownload::FileNameFor(folder.path(), at, false),
        folder.path() + "/03-03-2024-14-05_Sensor_Data (3).csv");

    // The raw bytes of a download that did not decode are named by the files of their own kind.
    const QString bytes = SensorLogDownload::FileNameFor(folder.path(), at, false, ".bin");
    // The .csv files of the same minute, numbered up to (2) by now, do not count here: the first
    // .bin gets the plain name, and only an existing .bin leads to (2).
    EXPECT_EQ(bytes, folder.path() + "/03-03-2024-14-05_Sensor_Data.bin");
    QFile(bytes).open(QIODevice::WriteOnly);
    EXPECT_EQ(SensorLogDownload::FileNameFor(folder.path(), at, false, ".bin"),
        folder.path() + "/03-03-2024-14-05_Sensor_Data (2).bin");
}

} // namespace
