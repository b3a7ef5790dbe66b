#pragma once

#include "link/ByteFields.h"

#include <QByteArrayView>
#include <cstdint>

namespace Payloads::Read {

// One record of the sensor log of firmware version 7 and above (29-byte log packets).
class SensorAndDiagnostics {
public:
    static constexpr qsizetype RecordLength = 24;

    // The record number given while decoding; not on the wire.
    int32_t Sample = 0;
    int32_t RTC = 0;
    // Signed sixteenths, divided by 16 and rounded toward zero.
    int32_t SensorEulerH = 0;
    int32_t SensorEulerR = 0;
    int32_t SensorEulerP = 0;
    int32_t SensorDepth = 0;
    int32_t SensorBattery = 0;
    int32_t RudderAngle = 0;
    int32_t CurrentSp = 0;
    int32_t SensorDiagnostics = 0;
    int32_t ControlDiagnostics = 0;
    int32_t Ms_Timer = 0;

    // Throws std::out_of_range for fewer than RecordLength bytes, and std::overflow_error when the
    // depth is 0x8000 or more.
    static SensorAndDiagnostics ReadFromByteArray(QByteArrayView InputArray, uint32_t i);
};

// Inline: the log decoder reads a million records of a full log.
inline SensorAndDiagnostics SensorAndDiagnostics::ReadFromByteArray(QByteArrayView InputArray, uint32_t i)
{
    ByteFields::RequireIndex(InputArray, RecordLength - 1);
    SensorAndDiagnostics record;
    record.Sample = static_cast<int32_t>(i);
    record.RTC = ByteFields::Int32At(InputArray, 0);
    record.SensorEulerH = ByteFields::Int16At(InputArray, 4) / 16;
    record.SensorEulerR = ByteFields::Int16At(InputArray, 6) / 16;
    record.SensorEulerP = ByteFields::Int16At(InputArray, 8) / 16;
    record.SensorDepth = ByteFields::NonNegativeInt16At(InputArray, 10);
    record.SensorBattery = ByteFields::UInt16At(InputArray, 12);
    record.RudderAngle = ByteFields::Int16At(InputArray, 14);
    record.CurrentSp = ByteFields::UInt16At(InputArray, 16);
    record.SensorDiagnostics = ByteFields::ByteAt(InputArray, 18);
    record.ControlDiagnostics = ByteFields::ByteAt(InputArray, 19);
    record.Ms_Timer = ByteFields::Int32At(InputArray, 20);
    return record;
}

} // namespace Payloads::Read
