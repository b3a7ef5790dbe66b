#pragma once

#include <QList>
#include <QPointF>
#include <algorithm>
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

// Gathers the band point by point; the points must come in X order.
class BandGatherer {
public:
    BandGatherer(double xMin, double xMax, int columns)
        : xMin(xMin)
        , columns(std::max(columns, 1))
    {
        const double width = xMax - xMin;
        perX = width > 0 ? this->columns / width : 0;
        envelope.Upper.reserve(this->columns);
        envelope.Lower.reserve(this->columns);
    }

    // The column a point at x falls into; points beyond the range fall into the edge columns.
    int ColumnOf(double x) const
    {
        const double at = (x - xMin) * perX;
        return at <= 0 ? 0 : std::min(columns - 1, int(at));
    }

    void Add(const QPointF &point)
    {
        // In X order a column ends at the first point at or past its right edge; the last column
        // takes everything after.
        const double at = (point.x() - xMin) * perX;
        if (open && !(at >= edge)) {
            if (point.y() < least.y())
                least = point;
            if (point.y() > greatest.y())
                greatest = point;
            return;
        }
        close();
        const int column = ColumnOf(point.x());
        edge = column + 1 < columns ? column + 1 : std::numeric_limits<double>::infinity();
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

    double xMin;
    int columns;
    double perX = 0;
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
