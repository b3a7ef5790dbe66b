#pragma once

#include "robot-sim/RobotOptions.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

// One recorded sample as the robot stores it. Which fields a log packet carries depends on the
// firmware version; the signed fields are stored as 16-bit two's complement.
struct LogSample {
    int32_t RTC = 0;
    int16_t SensorEulerH = 0;
    int16_t SensorEulerR = 0;
    int16_t SensorEulerP = 0;
    uint16_t SensorGyrX = 0;
    uint16_t SensorGyrY = 0;
    uint16_t SensorGyrZ = 0;
    uint16_t SensorDepth = 0;
    uint16_t SensorDepthFiltered = 0;
    uint16_t SensorBattery = 0;
    int16_t RudderAngle = 0;
    uint16_t CurrentSp = 0;
    uint8_t SensorDiagnostics = 0;
    uint8_t ControlDiagnostics = 0;
    int32_t Ms_Timer = 0;
};

// The robot's sensor memory: samples of a dive between the upper and the lower depth, and the log
// stream that a download sends of them.
class SensorLog {
public:
    static constexpr int MinimalPacketLength = 31;
    static constexpr int DiagnosticsPacketLength = 29;
    static constexpr int PageSize = 4096;
    // Erased flash reads 0xFF, which no log packet starts with.
    static constexpr char ErasedByte = char(0xFF);

    explicit SensorLog(const RobotOptions &options);

    const QList<LogSample> &Samples() const { return samples; }
    int PacketLength() const { return packetLength; }
    // The memory as a download sends it: every sample framed as a log packet, in recording order,
    // then erased flash up to the end of the last page in use.
    QByteArray Stream() const;
    // The memory in use, in pages of 4096 bytes; an empty memory still counts its first page.
    uint16_t MemoryPages() const;
    void Erase();

    // The sample with this recording number, before zero-battery faults.
    static LogSample Sample(int number);

private:
    int packetLength;
    QList<LogSample> samples;
    QList<int> corruptRecords;
};
