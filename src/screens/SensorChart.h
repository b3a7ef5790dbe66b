#pragma once

#include "screens/ChartPoints.h"

#include <QColor>
#include <QString>
#include <optional>

struct ChartAxis {
    QString Title;
    double Minimum = 0;
    double Maximum = 0;
};

// One chart of the evaluate page: an XY plot of one line series over two free linear axes. A chart
// with nothing to plot has no axes.
struct SensorChart {
    QColor TextColor = QColor(200, 200, 200);
    QColor PlotAreaBorderColor = QColor(200, 200, 200);
    // None: the charting component's own colour and tracker.
    std::optional<QColor> SeriesColor;
    QString TrackerFormat;
    bool CircleMarkers = true;
    // Every record's point, in record order.
    ChartPoints Points;
    // At the bottom and at the left.
    std::optional<ChartAxis> XAxis;
    std::optional<ChartAxis> YAxis;
};

// The tracker text of a point: the format's {0} is the series title (the series has none), {1} the
// X axis title, {2} the X value, {3} the Y axis title and {4} the Y value. A text argument ignores
// the format after its colon; a number is written with as many decimals as the format's "0" and
// "#" after its point allow, trailing zeros of the "#" places dropped ("0" whole, "0.##" at most two).
QString FormatTracker(QStringView format, const QString &xTitle, double x, const QString &yTitle, double y);
