#pragma once

#include <QtGlobal>
#include <chrono>

// Paces a serial line: byte i of a continuous run is through (the line has carried it whole) at the
// run's start + (i + 1) / rate, so the average rate holds even when the sender wakes late. A line that
// fell idle starts its next run afresh: idle time earns no burst.
class LinePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Bytes per second; 0 passes bytes as fast as they come.
    explicit LinePacer(int bytesPerSecond)
        : bytesPerSecond(bytesPerSecond)
    {
    }

    // Bytes are to go from now on; a line still busy goes on with its run.
    void StartRun(Clock::time_point now);
    // The count of bytes that may be through by now.
    qsizetype Allowance(Clock::time_point now) const;
    void Sent(qsizetype count);
    // When the next byte is through, and the one `later` places after it.
    Clock::time_point NextSlot(qsizetype later = 0) const;
    bool IsPaced() const { return bytesPerSecond > 0; }

private:
    // Bytes of the run through by this time after its start.
    qsizetype throughAfter(Clock::duration sinceStart) const;

    const int bytesPerSecond;
    Clock::time_point runStart {};
    qsizetype sentInRun = 0;
};
