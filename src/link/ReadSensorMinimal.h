#pragma once

#include "link/LogRecordFields.h"

#include <QByteArrayView>
#include <cstdint>
#include <tuple>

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

// Every property in declaration order, which is the order of the file's columns.
inline constexpr auto SensorMinimalFields = [] {
    namespace C = LogRecordFields::Coding;
    using LogRecordFields::Make;
    using R = SensorMinimal;
    return std::tuple { Make<C::RecordNumber>("Sample", &R::Sample), Make<C::Int32>("RTC", &R::RTC, 0),
        Make<C::Sixteenths>("SensorEulerH", &R::SensorEulerH, 4),
        Make<C::Sixteenths>("SensorEulerR", &R::SensorEulerR, 6),
        Make<C::Sixteenths>("SensorEulerP", &R::SensorEulerP, 8),
        Make<C::UInt16>("SensorGyrX", &R::SensorGyrX, 10), Make<C::UInt16>("SensorGyrY", &R::SensorGyrY, 12),
        Make<C::UInt16>("SensorGyrZ", &R::SensorGyrZ, 14),
        Make<C::NonNegativeInt16>("SensorDepth", &R::SensorDepth, 16),
        Make<C::NonNegativeInt16>("SensorDepthFiltered", &R::SensorDepthFiltered, 18),
        Make<C::NonNegativeInt16>("SensorBattery", &R::SensorBattery, 20),
        Make<C::Int16>("RudderAngle", &R::RudderAngle, 22),
        Make<C::NonNegativeInt16>("CurrentSp", &R::CurrentSp, 24) };
}();
static_assert(LogRecordFields::RecordLength(SensorMinimalFields) == SensorMinimal::RecordLength);
static_assert(LogRecordFields::FieldsFollowEachOther(SensorMinimalFields));

// Inline: the log decoder reads a million records of a full log.
inline SensorMinimal SensorMinimal::ReadFromByteArray(QByteArrayView InputArray, uint32_t i)
{
    return LogRecordFields::Read<SensorMinimal, SensorMinimalFields>(InputArray, i);
}

} // namespace Payloads::Read
