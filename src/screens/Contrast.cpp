/*
 * Blends a translucent colour over an opaque one and rates how far two opaque colours differ in
 * luminance. Since Ratio reads no alpha, a translucent colour has to pass through Composite first,
 * whose result is opaque.
 */
#include "screens/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// One sRGB channel, 0 to 1, made linear.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

namespace Contrast {

double RelativeLuminance(const QColor &colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF())
        + 0.0722 * Linear(colour.blueF());
}

double Ratio(const QColor &first, const QColor &second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // Larger over smaller makes the argument order irrelevant; black and white give 1.05 / 0.05 =
    // 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Composite(const QColor &colour, double opacity, const QColor &under)
{
    // Alpha 0.5 at opacity 0.5 gives 0.25: a quarter of `colour`, three quarters of `under`.
    const double alpha = std::clamp(colour.alphaF() * opacity, 0.0, 1.0);
    const auto mix = [alpha](double over, double below) { return over * alpha + below * (1 - alpha); };
    return QColor::fromRgbF(static_cast<float>(mix(colour.redF(), under.redF())),
        static_cast<float>(mix(colour.greenF(), under.greenF())),
        static_cast<float>(mix(colour.blueF(), under.blueF())));
}

} // namespace Contrast
