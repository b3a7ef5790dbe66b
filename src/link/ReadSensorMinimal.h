#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace Payloads::Read {

// One record of the sensor log of firmware below version 7 (31-byte log packets).
class SensorMinimal {
public:
    static constexpr qsizetype RecordLength = 26;

    // The record number given while decoding; not on the wire.
    int32_t Sample = 0;
    int32_t RTC = 0;
    // Signed sixteenths, divided by 16 and rounded toward zero.
    int32_t SensorEulerH = 0;
    int32_t SensorEulerR = 0;
    int32_t SensorEulerP = 0;
    int32_t SensorGyrX = 0;
    int32_t SensorGyrY = 0;
    int32_t SensorGyrZ = 0;
    int32_t SensorDepth = 0;
    int32_t SensorDepthFiltered = 0;
    int32_t SensorBattery = 0;
    int32_t RudderAngle = 0;
    int32_t CurrentSp = 0;

    // Throws std::out_of_range for fewer than RecordLength bytes, and std::overflow_error when the
    // depth, filtered depth, battery or set point is 0x8000 or more.
    static SensorMinimal ReadFromByteArray(QByteArrayView InputArray, uint32_t i);
};

} // namespace Payloads::Read
