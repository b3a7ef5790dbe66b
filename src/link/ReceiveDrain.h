#pragma once

#include <QByteArray>
#include <cstdint>
#include <qcoro/qcorotask.h>

// Empties the receive side of the link: single-byte reads, each with its own time-out, until one
// brings nothing. A robot that never falls silent (one still streaming its log, say) would keep that
// going for ever, so a drain also ends once MaxDrainMilliseconds have passed since it began.
namespace ReceiveDrain {

inline constexpr int ReadTimeoutMilliseconds = 1000;
inline constexpr int MaxDrainMilliseconds = 5000;

struct Result {
    int32_t Bytes = 0;
    // The last read that brought a byte; empty when none did.
    QByteArray LastChunk;
};

// Takes the line for the drain.
QCoro::Task<Result> Drain();
// For a caller that holds the line already.
QCoro::Task<Result> DrainHeld();

} // namespace ReceiveDrain
