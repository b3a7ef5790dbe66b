#pragma once

#include "robot-sim/LinePacer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The line from the application to the robot. A pseudo-terminal hands over what the application
// writes at once; a serial line carries it one byte after another at its rate.
class IncomingLine {
public:
    using Clock = LinePacer::Clock;

    // Bytes per second; 0 carries everything at once.
    explicit IncomingLine(int bytesPerSecond)
        : pacer(bytesPerSecond)
    {
    }

    // Bytes the application wrote; they follow whatever the line still carries.
    void Carry(QByteArrayView bytes, Clock::time_point now);
    // The bytes that are through by now, in order.
    QByteArray TakeArrived(Clock::time_point now);
    // When to look again: when the last byte on the line is through, or before, though not sooner
    // than `granularity`, for what is through meanwhile. None while the line carries nothing.
    std::optional<Clock::time_point> NextLook(Clock::time_point now, Clock::duration granularity) const;

private:
    LinePacer pacer;
    QByteArray carried;
};
