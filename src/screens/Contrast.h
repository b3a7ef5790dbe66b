#pragma once

#include <QColor>

// How well a text reads on what is drawn behind it, as the contrast ratio of the two colours' relative
// luminances: from 1 (the same colour) to 21 (black on white).
namespace Contrast {

// The least ratio at which a text of the screens' sizes reads well.
inline constexpr double Readable = 4.5;

// Of an opaque colour, from 0 (black) to 1 (white); its alpha is not read.
double RelativeLuminance(const QColor &colour);

// Of two opaque colours; their alpha is not read.
double Ratio(const QColor &first, const QColor &second);

// The colour drawn when `colour`, with its alpha times `opacity`, is drawn over the opaque `under`.
QColor Composite(const QColor &colour, double opacity, const QColor &under);

} // namespace Contrast
