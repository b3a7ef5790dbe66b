#pragma once

#include "core/CancellationToken.h"

// Scales the link's time limits for one scope and restores them however the scope ends.
class ScaledTime {
public:
    explicit ScaledTime(double scale)
        : before(CancellationTokenSource::TimeScale)
    {
        CancellationTokenSource::TimeScale = scale;
    }
    ~ScaledTime() { CancellationTokenSource::TimeScale = before; }
    ScaledTime(const ScaledTime &) = delete;
    ScaledTime &operator=(const ScaledTime &) = delete;

private:
    double before;
};
