#pragma once

#include <QList>
#include <QPointF>
#include <span>

// Reduces a plot to what a screen can show: for every pixel column between xMin and xMax the
// first, the least, the greatest and the last point in it, in their order, so every spike stays
// visible with at most four points a column. The points must be in X order; points beyond the
// range fall into the edge columns.
QList<QPointF> DecimatePerColumn(std::span<const QPointF> points, double xMin, double xMax, int columns);

// The point nearest to x among points in X order; none for no points.
const QPointF *NearestByX(std::span<const QPointF> points, double x);
