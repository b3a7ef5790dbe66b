#pragma once

#include "screens/ChartPoints.h"

#include <QList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// How a record of one field becomes a point: X the sample number times xStep, Y the value times k
// in single precision.
template <class Record> struct RecordToPoint {
    const int32_t Record::*member;
    float k;
    double xStep;

    double X(const Record &record) const { return double(record.Sample) * xStep; }
    QPointF operator()(const Record &record) const
    {
        return { X(record), double(float(record.*member) * k) };
    }
};

// The points of one record field. Records in sample order are read in place, their band drawn from
// the extremes of their blocks when those were gathered with the chart; others are sorted by X
// once, as a copy.
template <class Record> class RecordPoints final : public ChartPoints::Source {
public:
    RecordPoints(QList<Record> list, RecordToPoint<Record> toPoint, bool inSampleOrder,
        std::vector<PlotDecimation::Extremes> blocks)
        : records(std::move(list))
        , toPoint(toPoint)
        , blocks(std::move(blocks))
    {
        if (inSampleOrder)
            return;
        byX.assign(ChartPoints::Iterator(this, 0), ChartPoints::Iterator(this, Count()));
        std::stable_sort(
            byX.begin(), byX.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    }

    size_t Count() const override { return size_t(records.size()); }

    QPointF At(size_t index) const override { return toPoint(records.constData()[index]); }

    ColumnEnvelope Envelope(double xMin, double xMax, int columns) const override
    {
        if (!byX.empty())
            return EnvelopePerColumn(byX, xMin, xMax, columns);
        const Record *data = records.constData();
        if (!blocks.empty())
            return PlotDecimation::EnvelopeOfBlocks(
                blocks, Count(), [this](size_t index) { return At(index); },
                [this, data](size_t index) { return toPoint.X(data[index]); }, xMin, xMax, columns);
        return PlotDecimation::EnvelopeOf(
            Count(), [this](size_t index) { return At(index); }, xMin, xMax, columns);
    }

    QPointF Nearest(double x) const override
    {
        if (!byX.empty())
            return *NearestByX(byX, x);
        const Record *data = records.constData();
        return At(PlotDecimation::NearestIndexByX(
            Count(), [this, data](size_t index) { return toPoint.X(data[index]); }, x));
    }

    std::optional<QPointF> NearestInColumn(
        const PlotDecimation::ColumnGrid &grid, QPointF at, double yPerPixel) const override
    {
        size_t index = 0;
        if (!byX.empty()) {
            index = PlotDecimation::NearestIndexInColumn(
                byX.size(), [this](size_t i) { return byX[i]; }, [this](size_t i) { return byX[i].x(); },
                grid, at, yPerPixel);
            return index < byX.size() ? std::optional(byX[index]) : std::nullopt;
        }
        const Record *data = records.constData();
        index = PlotDecimation::NearestIndexInColumn(
            Count(), [this](size_t i) { return At(i); },
            [this, data](size_t i) { return toPoint.X(data[i]); }, grid, at, yPerPixel);
        return index < Count() ? std::optional(At(index)) : std::nullopt;
    }

private:
    QList<Record> records; // shares the view model's list
    RecordToPoint<Record> toPoint;
    std::vector<PlotDecimation::Extremes> blocks;
    std::vector<QPointF> byX;
};
