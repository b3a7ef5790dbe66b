#pragma once

#include "screens/SensorChart.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QAreaSeries;
class QValueAxis;
class QXYSeries;

// The chart view of the evaluate page: it holds the chart of every record and draws it into the
// page's QtCharts series and axes. A plot with more records than pixel columns is drawn as the band
// it covers, two points a column in an area series, so a full log draws as fast as a short one;
// fewer records go into the line series as they are, with circle markers once they lie far enough
// apart to be told from each other. The tracker finds the exact record among all of them.
class SensorPlot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the evaluate page creates its chart view")
    Q_PROPERTY(bool HasAxes READ HasAxes NOTIFY ChartChanged)
    Q_PROPERTY(QColor TextColor READ TextColor NOTIFY ChartChanged)
    Q_PROPERTY(QColor PlotAreaBorderColor READ PlotAreaBorderColor NOTIFY ChartChanged)

public:
    using QObject::QObject;

    // Takes a new chart and redraws.
    void SetChart(SensorChart chart);
    const SensorChart &Chart() const { return chart; }
    bool HasAxes() const { return chart.XAxis.has_value(); }
    QColor TextColor() const { return chart.TextColor; }
    QColor PlotAreaBorderColor() const { return chart.PlotAreaBorderColor; }
    // The points handed to the series at the last drawing.
    qsizetype DrawnPointCount() const { return drawnPoints; }
    // Whether the last drawing showed the records as a band.
    bool DrawnAsBand() const { return drawnAsBand; }

    // The line series, the area series of the band (both QtCharts series) and the axes this view
    // draws into.
    Q_INVOKABLE void attach(QObject *series, QObject *band, QObject *xAxis, QObject *yAxis);
    // The plot area's size in pixels; a new width redraws, a new height places the Y ticks anew.
    Q_INVOKABLE void setPlotArea(int width, int height);
    // The record under the pointer at (x, y), yPerPixel the Y of one pixel: with no more records than
    // columns the one nearest in X, else the one nearest in X and Y within the pointer's column. Its
    // tracker text and its point ("text", "x", "y"); empty when nothing is plotted.
    Q_INVOKABLE QVariantMap trackerAt(double x, double y, double yPerPixel) const;

signals:
    void ChartChanged();

private:
    void draw();

    SensorChart chart;
    QPointer<QXYSeries> series;
    QPointer<QAreaSeries> band;
    QPointer<QValueAxis> xAxis;
    QPointer<QValueAxis> yAxis;
    int columns = 1000;
    int rows = 400;
    qsizetype drawnPoints = 0;
    bool drawnAsBand = false;
    bool drawing = false;
};
