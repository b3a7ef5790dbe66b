/*
 * Converts between elapsed time and bytes carried, counted from the start of the current run.
 */
#include "robot-sim/LinePacer.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

} // namespace

void LinePacer::StartRun(Clock::time_point now)
{
    if (IsPaced() && throughAfter(now - runStart) >= sentInRun) {
        runStart = now;
        sentInRun = 0;
    }
}

qsizetype LinePacer::Allowance(Clock::time_point now) const
{
    if (!IsPaced())
        return std::numeric_limits<qsizetype>::max();
    // Clamped at zero, because a sender may have handed over more than the line has carried.
    return std::max<qsizetype>(0, throughAfter(now - runStart) - sentInRun);
}

void LinePacer::Sent(qsizetype count)
{
    if (IsPaced())
        sentInRun += count;
}

LinePacer::Clock::time_point LinePacer::NextSlot(qsizetype later) const
{
    const int64_t bytes = sentInRun + later + 1;
    // Rounded up, so that Allowance already counts the byte at that moment: at 11520 bytes per
    // second the first is due at 86806 ns, while 86805 would still give 0. Needs a paced line, as
    // it divides by the rate.
    return runStart
        + std::chrono::nanoseconds((bytes * NanosecondsPerSecond + bytesPerSecond - 1) / bytesPerSecond);
}

qsizetype LinePacer::throughAfter(Clock::duration sinceStart) const
{
    const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count();
    return nanoseconds < 0 ? 0 : static_cast<qsizetype>(nanoseconds * bytesPerSecond / NanosecondsPerSecond);
}
