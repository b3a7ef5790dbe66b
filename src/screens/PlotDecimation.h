#pragma once

#include <QList>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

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

// The pixel columns of a plot between xMin and xMax; X beyond the range falls into the edge columns.
class ColumnGrid {
public:
    ColumnGrid(double xMin, double xMax, int columns)
        : xMin(xMin)
        , columns(std::max(columns, 1))
    {
        const double width = xMax - xMin;
        perX = width > 0 ? this->columns / width : 0;
    }

    int Columns() const { return columns; }
    // Pixels per unit of X; 0 for a range of no width.
    double PerX() const { return perX; }
    // Where x lies in pixels from xMin.
    double At(double x) const { return (x - xMin) * perX; }
    int ColumnOf(double x) const
    {
        const double at = At(x);
        return at <= 0 ? 0 : std::min(columns - 1, int(at));
    }
    // The least X of the column, the first one taking everything before it.
    double Start(int column) const
    {
        return column <= 0 || perX == 0 ? -std::numeric_limits<double>::infinity() : xMin + column / perX;
    }

private:
    double xMin;
    int columns;
    double perX = 0;
};

// Gathers the band point by point; the points must come in X order.
class BandGatherer {
public:
    BandGatherer(double xMin, double xMax, int columns)
        : grid(xMin, xMax, columns)
    {
        envelope.Upper.reserve(grid.Columns());
        envelope.Lower.reserve(grid.Columns());
    }

    int ColumnOf(double x) const { return grid.ColumnOf(x); }

    void Add(const QPointF &point)
    {
        // In X order a column ends at the first point at or past its right edge; the last column
        // takes everything after.
        const double at = grid.At(point.x());
        if (open && !(at >= edge)) {
            if (point.y() < least.y())
                least = point;
            if (point.y() > greatest.y())
                greatest = point;
            return;
        }
        close();
        const int column = ColumnOf(point.x());
        edge = column + 1 < grid.Columns() ? column + 1 : std::numeric_limits<double>::infinity();
        least = point;
        greatest = point;
        open = true;
    }

    ColumnEnvelope Take()
    {
        close();
        return std::move(envelope);
    }

private:
    void close()
    {
        if (!open)
            return;
        envelope.Upper.append(greatest);
        envelope.Lower.append(least);
        open = false;
    }

    ColumnGrid grid;
    ColumnEnvelope envelope;
    bool open = false;
    double edge = 0;
    QPointF least;
    QPointF greatest;
};

// The band of the count points that pointAt(index) computes, in X order: the points need not exist
// as a list, so a full log is read once straight from its records.
template <class PointAt>
ColumnEnvelope EnvelopeOf(size_t count, const PointAt &pointAt, double xMin, double xMax, int columns)
{
    if (count == 0)
        return {};
    BandGatherer band(xMin, xMax, columns);
    for (size_t index = 0; index < count; ++index)
        band.Add(pointAt(index));
    return band.Take();
}

// The least and the greatest of a run of points in X order, the earlier of two equal.
struct Extremes {
    QPointF least;
    QPointF greatest;
};

// The extremes of every block of BlockSize points in X order, gathered point by point in the pass
// that finds the chart's range. Any band is then drawn from them, reading again only the points of
// the blocks that straddle a column edge, so it does not depend on the width known at that time.
class BlockExtremes {
public:
    static constexpr size_t BlockSize = 64;

    void Add(const QPointF &point)
    {
        if (inBlock == 0) {
            current = { point, point };
        } else {
            if (point.y() < current.least.y())
                current.least = point;
            if (point.y() > current.greatest.y())
                current.greatest = point;
        }
        if (++inBlock == BlockSize) {
            blocks.push_back(current);
            inBlock = 0;
        }
    }

    std::vector<Extremes> Take()
    {
        if (inBlock > 0)
            blocks.push_back(current);
        inBlock = 0;
        return std::move(blocks);
    }

private:
    std::vector<Extremes> blocks;
    Extremes current;
    size_t inBlock = 0;
};

// As EnvelopeOf, from the blocks BlockExtremes gathered of the same count points; xAt(index) must
// give pointAt(index).x() and be finite.
template <class PointAt, class XAt>
ColumnEnvelope EnvelopeOfBlocks(const std::vector<Extremes> &blocks, size_t count, const PointAt &pointAt,
    const XAt &xAt, double xMin, double xMax, int columns)
{
    if (count == 0)
        return {};
    BandGatherer band(xMin, xMax, columns);
    for (size_t block = 0; block < blocks.size(); ++block) {
        const size_t first = block * BlockExtremes::BlockSize;
        const size_t end = std::min(count, first + BlockExtremes::BlockSize);
        // X in order puts the whole block in one column when its ends share one.
        if (band.ColumnOf(xAt(first)) == band.ColumnOf(xAt(end - 1))) {
            band.Add(blocks[block].least);
            band.Add(blocks[block].greatest);
            continue;
        }
        for (size_t index = first; index < end; ++index)
            band.Add(pointAt(index));
    }
    return band.Take();
}

// The index of the first of count points in X order whose X is not below x; count when none.
template <class XAt> size_t FirstAtOrPast(size_t count, const XAt &xAt, double x)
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
    return low;
}

// The index of the point nearest to x among count points in X order, xAt(index) giving each X;
// the earlier of two as near. Count must not be 0.
template <class XAt> size_t NearestIndexByX(size_t count, const XAt &xAt, double x)
{
    const size_t low = FirstAtOrPast(count, xAt, x);
    if (low == 0)
        return 0;
    if (low == count)
        return count - 1;
    return x - xAt(low - 1) <= xAt(low) - x ? low - 1 : low;
}

// The index of the point nearest to `at`, measured in pixels, among the count points in X order
// that fall into the grid's column of at.x(), yPerPixel giving the Y of one pixel; the earlier of two
// as near, and count when the column holds none.
template <class PointAt, class XAt>
size_t NearestIndexInColumn(size_t count, const PointAt &pointAt, const XAt &xAt, const ColumnGrid &grid,
    QPointF at, double yPerPixel)
{
    const int column = grid.ColumnOf(at.x());
    size_t index = FirstAtOrPast(count, xAt, grid.Start(column));
    // The grid's columns and this search may round an X on the edge differently.
    while (index > 0 && grid.ColumnOf(xAt(index - 1)) >= column)
        --index;
    const double perY = yPerPixel > 0 && std::isfinite(yPerPixel) ? 1 / yPerPixel : 1;
    size_t nearest = count;
    double least = std::numeric_limits<double>::infinity();
    for (; index < count; ++index) {
        const int of = grid.ColumnOf(xAt(index));
        if (of > column)
            break;
        if (of < column)
            continue;
        const QPointF point = pointAt(index);
        const double dx = (point.x() - at.x()) * grid.PerX();
        const double dy = (point.y() - at.y()) * perY;
        const double distance = dx * dx + dy * dy;
        if (distance < least) {
            least = distance;
            nearest = index;
        }
    }
    return nearest;
}

} // namespace PlotDecimation
