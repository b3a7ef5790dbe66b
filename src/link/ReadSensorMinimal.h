#pragma once

#include "link/ByteFields.h"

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

// Inline: the log decoder reads a million records of a full log.
inline SensorMinimal SensorMinimal::ReadFromByteArray(QByteArrayView InputArray, uint32_t i)
{
    ByteFields::RequireIndex(InputArray, RecordLength - 1);
    SensorMinimal record;
    record.Sample = static_cast<int32_t>(i);
    record.RTC = ByteFields::Int32At(InputArray, 0);
    record.SensorEulerH = ByteFields::Int16At(InputArray, 4) / 16;
    record.SensorEulerR = ByteFields::Int16At(InputArray, 6) / 16;
    record.SensorEulerP = ByteFields::Int16At(InputArray, 8) / 16;
    record.SensorGyrX = ByteFields::UInt16At(InputArray, 10);
    record.SensorGyrY = ByteFields::UInt16At(InputArray, 12);
    record.SensorGyrZ = ByteFields::UInt16At(InputArray, 14);
    record.SensorDepth = ByteFields::NonNegativeInt16At(InputArray, 16);
    record.SensorDepthFiltered = ByteFields::NonNegativeInt16At(InputArray, 18);
    record.SensorBattery = ByteFields::NonNegativeInt16At(InputArray, 20);
    record.RudderAngle = ByteFields::Int16At(InputArray, 22);
    record.CurrentSp = ByteFields::NonNegativeInt16At(InputArray, 24);
    return record;
}

} // namespace Payloads::Read
