/*
 * Divides the span by the allowed number of intervals and rounds up to the next round value: 0 to
 * 97 with at most 5 gives 19.4, so the interval is 20.
 */
#include "screens/AxisTicks.h"

#include <algorithm>
#include <cmath>

AxisTicks RoundTicks(double minimum, double maximum, int most)
{
    AxisTicks ticks;
    const double span = maximum - minimum;
    if (!std::isfinite(span) || span <= 0 || most < 1) {
        // An empty, reversed or endless span keeps the default interval of 1.
        ticks.Anchor = std::isfinite(minimum) ? minimum : 0;
        return ticks;
    }
    const double least = span / most;
    const double decade = std::pow(10, std::floor(std::log10(least)));
    // A little slack, so that a span of exactly `most` round intervals keeps that interval.
    constexpr double slack = 1e-9;
    for (const double mantissa : { 1.0, 2.0, 5.0, 10.0 })
        if (mantissa * decade >= least * (1 - slack)) {
            ticks.Interval = mantissa * decade;
            break;
        }
    ticks.Anchor = std::ceil(minimum / ticks.Interval - slack) * ticks.Interval;
    // Also turns the negative zero that ceil gives for -0.3 into a plain 0.
    if (std::abs(ticks.Anchor) < ticks.Interval * slack)
        ticks.Anchor = 0;
    // An interval of 0.5 needs 1 decimal, 0.02 needs 2, and 20 needs none.
    ticks.Decimals = std::max(0, int(-std::floor(std::log10(ticks.Interval) + slack)));
    return ticks;
}
