#include "screens/PlotDecimation.h"

#include <algorithm>
#include <limits>

ColumnEnvelope EnvelopePerColumn(std::span<const QPointF> points, double xMin, double xMax, int columns)
{
    ColumnEnvelope envelope;
    if (points.empty())
        return envelope;
    columns = std::max(columns, 1);
    const double width = xMax - xMin;
    const double perX = width > 0 ? columns / width : 0;
    envelope.Upper.reserve(columns);
    envelope.Lower.reserve(columns);
    size_t first = 0;
    while (first < points.size()) {
        const double at = (points[first].x() - xMin) * perX;
        const int column = at <= 0 ? 0 : std::min(columns - 1, int(at));
        // In X order a column ends at the first point at or past its right edge; the last column
        // takes everything after.
        const double edge = column + 1 < columns ? column + 1 : std::numeric_limits<double>::infinity();
        size_t least = first;
        size_t greatest = first;
        double lowest = points[first].y();
        double highest = lowest;
        size_t next = first + 1;
        for (; next < points.size() && (points[next].x() - xMin) * perX < edge; ++next) {
            const double y = points[next].y();
            if (y < lowest) {
                lowest = y;
                least = next;
            }
            if (y > highest) {
                highest = y;
                greatest = next;
            }
        }
        envelope.Upper.append(points[greatest]);
        envelope.Lower.append(points[least]);
        first = next;
    }
    return envelope;
}

const QPointF *NearestByX(std::span<const QPointF> points, double x)
{
    if (points.empty())
        return nullptr;
    const auto after = std::lower_bound(
        points.begin(), points.end(), x, [](const QPointF &p, double v) { return p.x() < v; });
    if (after == points.begin())
        return &*after;
    if (after == points.end())
        return &points.back();
    const auto before = after - 1;
    return (x - before->x() <= after->x() - x) ? &*before : &*after;
}
