#pragma once

#include "link/LogRecordFields.h"

#include <QByteArrayView>
#include <cstdint>
#include <tuple>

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

// Every property in declaration order, which is the order of the file's columns.
inline constexpr auto SensorAndDiagnosticsFields = [] {
    namespace C = LogRecordFields::Coding;
    using LogRecordFields::Make;
    using R = SensorAndDiagnostics;
    return std::tuple { Make<C::RecordNumber>("Sample", &R::Sample), Make<C::Int32>("RTC", &R::RTC, 0),
        Make<C::Sixteenths>("SensorEulerH", &R::SensorEulerH, 4),
        Make<C::Sixteenths>("SensorEulerR", &R::SensorEulerR, 6),
        Make<C::Sixteenths>("SensorEulerP", &R::SensorEulerP, 8),
        Make<C::NonNegativeInt16>("SensorDepth", &R::SensorDepth, 10),
        Make<C::UInt16>("SensorBattery", &R::SensorBattery, 12),
        Make<C::Int16>("RudderAngle", &R::RudderAngle, 14), Make<C::UInt16>("CurrentSp", &R::CurrentSp, 16),
        Make<C::Byte>("SensorDiagnostics", &R::SensorDiagnostics, 18),
        Make<C::Byte>("ControlDiagnostics", &R::ControlDiagnostics, 19),
        Make<C::Int32>("Ms_Timer", &R::Ms_Timer, 20) };
}();
static_assert(
    LogRecordFields::RecordLength(SensorAndDiagnosticsFields) == SensorAndDiagnostics::RecordLength);
static_assert(LogRecordFields::FieldsFollowEachOther(SensorAndDiagnosticsFields));

// Inline: the log decoder reads a million records of a full log.
inline SensorAndDiagnostics SensorAndDiagnostics::ReadFromByteArray(QByteArrayView InputArray, uint32_t i)
{
    return LogRecordFields::Read<SensorAndDiagnostics, SensorAndDiagnosticsFields>(InputArray, i);
}

} // namespace Payloads::Read
