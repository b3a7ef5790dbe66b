#include "robot-sim/LinePacer.h"

#include <cmath>
#include <limits>

qsizetype LinePacer::Allowance(Clock::time_point now, bool startsRun)
{
    if (!IsPaced())
        return std::numeric_limits<qsizetype>::max();
    if (startsRun && freeAt < now)
        freeAt = now;
    if (freeAt > now)
        return 0;
    return static_cast<qsizetype>(std::floor(Seconds(now - freeAt).count() * bytesPerSecond)) + 1;
}

void LinePacer::Sent(qsizetype count)
{
    if (IsPaced())
        freeAt += Seconds(static_cast<double>(count) / bytesPerSecond);
}
