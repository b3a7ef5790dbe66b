/*
 * Holds written bytes back until the pacer's clock lets them through; on an unpaced line,
 * TakeArrived must empty it before NextLook is asked.
 */
#include "robot-sim/IncomingLine.h"

#include <algorithm>

void IncomingLine::Carry(QByteArrayView bytes, Clock::time_point now)
{
    if (bytes.isEmpty())
        return;
    // Restarting the run with bytes still waiting would discard the time they have already spent
    // on the line.
    if (carried.isEmpty())
        pacer.StartRun(now);
    carried += bytes;
}

QByteArray IncomingLine::TakeArrived(Clock::time_point now)
{
    const qsizetype count = std::min(carried.size(), pacer.Allowance(now));
    if (count == 0)
        return {};
    QByteArray arrived = carried.first(count);
    carried.remove(0, count);
    pacer.Sent(count);
    return arrived;
}

std::optional<IncomingLine::Clock::time_point> IncomingLine::NextLook(
    Clock::time_point now, Clock::duration granularity) const
{
    if (carried.isEmpty())
        return std::nullopt;
    return std::min(pacer.NextSlot(carried.size() - 1), std::max(pacer.NextSlot(), now + granularity));
}
