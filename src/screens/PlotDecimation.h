#pragma once

#include <QList>
#include <QPointF>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

// The band a dense plot covers: for every pixel column between xMin and xMax the greatest point in
// it (Upper) and the least (Lower), both in X order. Filled, it shows every spike with two points a
// column, and costs the renderer a span per pixel row rather than one per pixel of every vertical
// stroke. The points must be in X order; points beyond the range fall into the edge columns.
struct ColumnEnvelope {
    QList<QPointF> Upper;
    QList<QPointF> Lower;
};
ColumnEnvelope EnvelopePerColumn(std::span<const QPointF> points, double xMin, double xMax, int columns);

// The point nearest to x among points in X order; none for no points.
const QPointF *NearestByX(std::span<const QPointF> points, double x);

namespace PlotDecimation {

// The band of the count points that pointAt(index) computes, in X order: the points need not exist
// as a list, so a full log is read once straight from its records.
template <class PointAt>
ColumnEnvelope EnvelopeOf(size_t count, const PointAt &pointAt, double xMin, double xMax, int columns)
{
    ColumnEnvelope envelope;
    if (count == 0)
        return envelope;
    columns = std::max(columns, 1);
    const double width = xMax - xMin;
    const double perX = width > 0 ? columns / width : 0;
    envelope.Upper.reserve(columns);
    envelope.Lower.reserve(columns);
    QPointF point = pointAt(0);
    size_t first = 0;
    while (first < count) {
        const double at = (point.x() - xMin) * perX;
        const int column = at <= 0 ? 0 : std::min(columns - 1, int(at));
        // In X order a column ends at the first point at or past its right edge; the last column
        // takes everything after.
        const double edge = column + 1 < columns ? column + 1 : std::numeric_limits<double>::infinity();
        QPointF least = point;
        QPointF greatest = point;
        size_t next = first + 1;
        for (; next < count; ++next) {
            point = pointAt(next);
            if ((point.x() - xMin) * perX >= edge)
                break;
            if (point.y() < least.y())
                least = point;
            if (point.y() > greatest.y())
                greatest = point;
        }
        envelope.Upper.append(greatest);
        envelope.Lower.append(least);
        first = next;
    }
    return envelope;
}

// The index of the point nearest to x among count points in X order, xAt(index) giving each X;
// the earlier of two as near. Count must not be 0.
template <class XAt> size_t NearestIndexByX(size_t count, const XAt &xAt, double x)
{
    size_t low = 0; // the first point at or past x lies in [low, high]
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (xAt(middle) < x)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return 0;
    if (low == count)
        return count - 1;
    return x - xAt(low - 1) <= xAt(low) - x ? low - 1 : low;
}

} // namespace PlotDecimation
