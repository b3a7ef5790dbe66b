#pragma once

#include "screens/PlotDecimation.h"

#include <QPointF>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>

// A chart's points in record order, computed from the records whenever one is asked for: a full log
// has over a million records, and a list of their points would be built and read again at every
// switch of the plotted attribute.
class ChartPoints {
public:
    // Where the points come from.
    class Source {
    public:
        virtual ~Source() = default;
        virtual size_t Count() const = 0;
        virtual QPointF At(size_t index) const = 0;
        // As EnvelopePerColumn, over the points in X order.
        virtual ColumnEnvelope Envelope(double xMin, double xMax, int columns) const = 0;
        // As NearestByX, over the points in X order; there is at least one point.
        virtual QPointF Nearest(double x) const = 0;
        // As PlotDecimation::NearestIndexInColumn, over the points in X order; none when the column
        // holds none.
        virtual std::optional<QPointF> NearestInColumn(
            const PlotDecimation::ColumnGrid &grid, QPointF at, double yPerPixel) const = 0;
    };

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QPointF;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QPointF;

        Iterator() = default;
        Iterator(const Source *source, size_t index)
            : source(source)
            , index(index)
        {
        }
        QPointF operator*() const { return source->At(index); }
        Iterator &operator++()
        {
            ++index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++index;
            return before;
        }
        bool operator==(const Iterator &other) const { return index == other.index; }

    private:
        const Source *source = nullptr;
        size_t index = 0;
    };

    ChartPoints() = default;
    explicit ChartPoints(std::shared_ptr<const Source> source)
        : source(std::move(source))
    {
    }

    size_t size() const { return source ? source->Count() : 0; }
    bool empty() const { return size() == 0; }
    QPointF operator[](size_t index) const { return source->At(index); }
    QPointF back() const { return source->At(size() - 1); }
    Iterator begin() const { return { source.get(), 0 }; }
    Iterator end() const { return { source.get(), size() }; }

    ColumnEnvelope EnvelopePerColumn(double xMin, double xMax, int columns) const
    {
        return empty() ? ColumnEnvelope() : source->Envelope(xMin, xMax, columns);
    }
    // The point whose X is nearest to x; none without points.
    std::optional<QPointF> NearestByX(double x) const
    {
        return empty() ? std::nullopt : std::optional(source->Nearest(x));
    }
    // The point nearest to `at` in pixels among those in its pixel column of the grid; the one
    // nearest in X when the column holds none.
    std::optional<QPointF> NearestInColumn(
        const PlotDecimation::ColumnGrid &grid, QPointF at, double yPerPixel) const
    {
        if (empty())
            return std::nullopt;
        const std::optional<QPointF> inColumn = source->NearestInColumn(grid, at, yPerPixel);
        return inColumn ? inColumn : std::optional(source->Nearest(at.x()));
    }

private:
    std::shared_ptr<const Source> source;
};
