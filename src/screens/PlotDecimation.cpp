#include "screens/PlotDecimation.h"

#include <algorithm>
#include <array>

QList<QPointF> DecimatePerColumn(std::span<const QPointF> points, double xMin, double xMax, int columns)
{
    QList<QPointF> kept;
    if (points.empty())
        return kept;
    columns = std::max(columns, 1);
    const double width = xMax - xMin;
    const double perX = width > 0 ? columns / width : 0;
    const auto columnOf = [&](double x) {
        const double at = (x - xMin) * perX;
        return at <= 0 ? 0 : std::min(columns - 1, int(at));
    };
    kept.reserve(qsizetype(columns) * 4);
    size_t first = 0;
    while (first < points.size()) {
        const int column = columnOf(points[first].x());
        size_t least = first;
        size_t greatest = first;
        size_t last = first;
        while (last + 1 < points.size() && columnOf(points[last + 1].x()) == column) {
            ++last;
            if (points[last].y() < points[least].y())
                least = last;
            if (points[last].y() > points[greatest].y())
                greatest = last;
        }
        std::array<size_t, 4> chosen { first, std::min(least, greatest), std::max(least, greatest), last };
        const auto end = std::unique(chosen.begin(), chosen.end());
        for (auto index = chosen.begin(); index != end; ++index)
            kept.append(points[*index]);
        first = last + 1;
    }
    return kept;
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
