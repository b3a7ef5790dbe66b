#pragma once

#include "core/CancellationToken.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

// The request exchange and the sensor-log download over the platform link. One exchange at a time:
// answers are matched to requests only by their order on the link, so every caller waits for an
// exchange to end before it starts the next.
class BluetoothCommunication {
public:
    static constexpr int AnswerTimeoutMilliseconds = 500;

    // Attempts of the exchange in progress that got no answer.
    static inline int32_t Retries = 0;
    // Whether the last attempt got no answer.
    static inline bool NeedToRetry = false;
    // Bounds the answer read of the current attempt.
    static inline std::unique_ptr<CancellationTokenSource> CTS;

    // Writes the packet and waits for one answer packet, sending the same bytes again while none comes,
    // at most GlobalValues::MaxRetries times in all. The answer undecoded, or empty when the write failed
    // or no answer came.
    static QCoro::Task<QByteArray> SendPacketAndWaitForReply(QByteArray Packet);

    // Downloads the robot's sensor memory under a progress dialog whose cancel button cancels
    // tokenSource: the bytes in arrival order and one completeness byte (1 when more than 98 % of the
    // announced size came). Empty when the robot did not answer with its device configuration.
    static QCoro::Task<QByteArray> ReadLogData(QByteArray Packet, CancellationTokenSource tokenSource);

    // The download's progress: TotalReadBytes as a whole percentage of TotalMemoryInBytes, halves
    // rounded to the even neighbour. Throws std::domain_error when nothing is expected.
    static int DownloadPercentage(int32_t TotalReadBytes, int32_t TotalMemoryInBytes);

    static void ClosePort();

    // The sequence number held in byte 2 of a packet.
    static uint32_t GetWatchDog(uint8_t WatchDogByte) { return WatchDogByte >> 4; }
};
