/*
 * Adapts spans of points to the PlotDecimation templates, which read points by index; NearestByX
 * returns a pointer into the caller's span, valid only while its points live.
 */
#include "screens/PlotDecimation.h"

ColumnEnvelope EnvelopePerColumn(std::span<const QPointF> points, double xMin, double xMax, int columns)
{
    return PlotDecimation::EnvelopeOf(
        points.size(), [points](size_t index) { return points[index]; }, xMin, xMax, columns);
}

const QPointF *NearestByX(std::span<const QPointF> points, double x)
{
    if (points.empty())
        return nullptr;
    return &points[PlotDecimation::NearestIndexByX(
        points.size(), [points](size_t index) { return points[index].x(); }, x)];
}
