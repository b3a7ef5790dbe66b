#pragma once

#include <QtGlobal>
#include <chrono>

// Paces output at a line rate: byte i of a continuous run leaves at the run's start + i / rate, so
// the average rate holds even when the sender wakes late. A line that fell idle starts its next run
// afresh: idle time earns no burst.
class LinePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Bytes per second; 0 sends as fast as the line takes them.
    explicit LinePacer(int bytesPerSecond)
        : bytesPerSecond(bytesPerSecond)
    {
    }

    // The count of bytes that may leave now. startsRun: the line was idle until now.
    qsizetype Allowance(Clock::time_point now, bool startsRun);
    void Sent(qsizetype count);
    // When the next byte may leave.
    Clock::time_point NextSlot() const { return std::chrono::time_point_cast<Clock::duration>(freeAt); }
    bool IsPaced() const { return bytesPerSecond > 0; }

private:
    using Seconds = std::chrono::duration<double>;

    const int bytesPerSecond;
    std::chrono::time_point<Clock, Seconds> freeAt {};
};
