#pragma once

#include <QList>
#include <QPointF>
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
