#pragma once

#include "core/CancellationToken.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

// The request exchange and the sensor-log download over the platform link. Each holds the line lock
// for its whole length, so overlapping callers take their turns instead of reading each other's answers.
class BluetoothCommunication {
public:
    static constexpr int AnswerTimeoutMilliseconds = 500;

    // Attempts of the latest exchange that got no answer, and whether its last attempt got none. Each
    // exchange counts in its own frame; these only show its count.
    static inline int32_t Retries = 0;
    static inline bool NeedToRetry = false;

    // Writes the packet and waits for one answer packet, sending the same bytes again while none comes,
    // at most GlobalValues::MaxRetries times in all. The answer undecoded, or empty when the write failed
    // or no answer came.
    static QCoro::Task<QByteArray> SendPacketAndWaitForReply(QByteArray Packet);

    // Downloads the robot's sensor memory under a progress dialog whose cancel button cancels
    // tokenSource: the bytes in arrival order and one completeness byte (1 when more than 98 % of the
    // announced size came). Empty when the robot did not answer with its device configuration. A
    // stream that reaches LargestLogInBytes is cut there, cancels tokenSource and counts incomplete.
    static QCoro::Task<QByteArray> ReadLogData(QByteArray Packet, CancellationTokenSource tokenSource);

    // The most a robot can announce: its 16-bit page count full. A download stops there, incomplete,
    // whatever the robot goes on sending.
    static constexpr int64_t MemoryPageInBytes = 4096;
    static constexpr int64_t LargestLogInBytes = int64_t { 0xFFFF } * MemoryPageInBytes;

    // The download's progress: TotalReadBytes as a whole percentage of TotalMemoryInBytes, halves
    // rounded to the even neighbour. Throws std::domain_error when nothing is expected.
    static int DownloadPercentage(int64_t TotalReadBytes, int64_t TotalMemoryInBytes);

    // Writes a command that expects no answer, in its turn on the line; whether it was stored.
    static QCoro::Task<bool> WriteCommand(QByteArray Packet);

    static void ClosePort();

    // The sequence number held in byte 2 of a packet.
    static uint32_t GetWatchDog(uint8_t WatchDogByte) { return WatchDogByte >> 4; }

private:
    // One exchange; the caller holds the line.
    static QCoro::Task<QByteArray> exchange(QByteArray Packet);
};
