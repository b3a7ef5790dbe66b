#pragma once

#include "screens/ChartPoints.h"

#include <QList>
#include <algorithm>
#include <cstdint>
#include <vector>

// The points of one record field: X the sample number times xStep, Y the value times k in single
// precision. Records in sample order are read in place; others are sorted by X once, as a copy.
template <class Record> class RecordPoints final : public ChartPoints::Source {
public:
    RecordPoints(QList<Record> list, const int32_t Record::*member, float k, double xStep, bool inSampleOrder)
        : records(std::move(list))
        , member(member)
        , k(k)
        , xStep(xStep)
    {
        if (inSampleOrder)
            return;
        byX.assign(ChartPoints::Iterator(this, 0), ChartPoints::Iterator(this, Count()));
        std::stable_sort(
            byX.begin(), byX.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    }

    size_t Count() const override { return size_t(records.size()); }

    QPointF At(size_t index) const override
    {
        const Record &record = records.constData()[index];
        return { X(record), double(float(record.*member) * k) };
    }

    ColumnEnvelope Envelope(double xMin, double xMax, int columns) const override
    {
        if (!byX.empty())
            return EnvelopePerColumn(byX, xMin, xMax, columns);
        return PlotDecimation::EnvelopeOf(
            Count(), [this](size_t index) { return At(index); }, xMin, xMax, columns);
    }

    QPointF Nearest(double x) const override
    {
        if (!byX.empty())
            return *NearestByX(byX, x);
        const Record *data = records.constData();
        return At(PlotDecimation::NearestIndexByX(
            Count(), [this, data](size_t index) { return X(data[index]); }, x));
    }

private:
    double X(const Record &record) const { return double(record.Sample) * xStep; }

    QList<Record> records; // shares the view model's list
    const int32_t Record::*member;
    float k;
    double xStep;
    std::vector<QPointF> byX;
};
