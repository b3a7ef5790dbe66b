#pragma once

#include <QByteArray>
#include <cstdint>
#include <exception>
#include <functional>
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

// Told of an error a read raised; the drain then goes on with the next read.
using ReadFailure = std::function<void(const std::exception &)>;

// Takes the line for the drain. Without onReadFailure an error a read raises ends the drain and
// reaches the caller.
QCoro::Task<Result> Drain(ReadFailure onReadFailure = {});
// For a caller that holds the line already.
QCoro::Task<Result> DrainHeld(ReadFailure onReadFailure = {});

} // namespace ReceiveDrain
