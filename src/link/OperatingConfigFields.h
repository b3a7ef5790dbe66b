#pragma once

#include "link/OperatingMode.h"
#include "link/ReadOperatingConfig.h"
#include "link/RecordFields.h"
#include "link/WriteOperatingConfig.h"

#include <QtGlobal>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// The fields of the operating configuration, listed once: the records, their comparison, the
// configuration database, the sensor-data file and the simulated robot all go through this table.
namespace OperatingConfigFields {

enum class Role {
    // The operating mode: written, but not compared after an upload.
    Mode,
    // What the engineer sets: written, compared, and copied by CopySettings.
    Setting,
    // What only the robot reports (its motor-encoder readings): neither written nor copied.
    RobotReading,
};

template <class Value> struct Field {
    using Type = Value;
    // The property's name, which is also its database column and its column in the sensor-data file.
    std::string_view Name;
    Value Payloads::Read::OperatingConfig::*Member = nullptr;
    Role Kind = Role::Setting;
    // 1 or 2 bytes, little-endian, in the answer and in the write.
    qsizetype Size = 0;
    // Within the answer to an operating-configuration read.
    qsizetype AnswerOffset = 0;
    // Within the write payload; none for a RobotReading.
    Value Payloads::Write::OperatingConfig::*Written = nullptr;
    qsizetype WriteOffset = -1;

    int64_t Number(const Payloads::Read::OperatingConfig &config) const
    {
        return static_cast<int64_t>(config.*Member);
    }
    void SetNumber(Payloads::Read::OperatingConfig &config, int64_t value) const
    {
        config.*Member = static_cast<Value>(value);
    }
};

// Every property in declaration order, which is the order of the database's and the file's columns.
inline constexpr auto Fields = [] {
    using R = Payloads::Read::OperatingConfig;
    using W = Payloads::Write::OperatingConfig;
    using Word = Field<uint32_t>;
    using Angle = Field<int32_t>;
    constexpr Role Setting = Role::Setting;
    constexpr Role Reading = Role::RobotReading;
    return std::tuple {
        Field<OperatingMode> {
            "OperationModeCurrent", &R::OperationModeCurrent, Role::Mode, 1, 4, &W::CBXOperationMode, 0 },
        Word { "RudderSpeed", &R::RudderSpeed, Setting, 2, 5, &W::RudderSpeed, 1 },
        Word { "MotorEncodeStepsPerDegree", &R::MotorEncodeStepsPerDegree, Reading, 2, 7 },
        Word { "MotorEncoderPositionEndStopOne", &R::MotorEncoderPositionEndStopOne, Reading, 2, 9 },
        Word { "MotorEncoderPositionEndStopTwo", &R::MotorEncoderPositionEndStopTwo, Reading, 2, 11 },
        Word { "MaxRobotSpeed", &R::MaxRobotSpeed, Setting, 2, 13, &W::MaxRobotSpeed, 3 },
        Word { "MaxRoll", &R::MaxRoll, Setting, 2, 15, &W::MaxRoll, 5 },
        Word { "RudderWindow", &R::RudderWindow, Setting, 2, 17, &W::RudderWindow, 7 },
        Word { "Setpoint", &R::Setpoint, Setting, 2, 19, &W::Setpoint, 9 },
        Word { "UpperDepth", &R::UpperDepth, Setting, 2, 21, &W::UpperDepth, 11 },
        Word { "LowerDepth", &R::LowerDepth, Setting, 2, 23, &W::LowerDepth, 13 },
        Word { "SetpointDelta", &R::SetpointDelta, Setting, 2, 25, &W::SetpointDelta, 15 },
        Word { "Timeout", &R::Timeout, Setting, 2, 27, &W::TimeoutTime, 17 },
        // Read without sign extension (0..65535); written with the sign kept, so a negative one overflows.
        Angle { "MaxDownRudderAngle", &R::MaxDownRudderAngle, Setting, 2, 29, &W::PidSpSaturationMin, 19 },
        Angle { "MaxUpRudderAngle", &R::MaxUpRudderAngle, Setting, 2, 31, &W::PidSpSaturationMax, 21 },
    };
}();

inline constexpr size_t Count = std::tuple_size_v<std::remove_cvref_t<decltype(Fields)>>;

template <class Visit> constexpr void ForEach(Visit &&visit)
{
    RecordFields::ForEach(Fields, std::forward<Visit>(visit));
}

// Each field follows on the one before it, in the answer and in the write, up to the write's flag byte.
constexpr bool FieldsFollowEachOther()
{
    qsizetype answer = 4;
    qsizetype write = 0;
    bool follow = true;
    ForEach([&](const auto &field) {
        follow = follow && field.AnswerOffset == answer && (field.Size == 1 || field.Size == 2);
        answer += field.Size;
        if (field.Kind == Role::RobotReading) {
            follow = follow && field.Written == nullptr;
            return;
        }
        follow = follow && field.Written != nullptr && field.WriteOffset == write;
        write += field.Size;
    });
    return follow && answer == Payloads::Read::OperatingConfig::PayloadLength
        && write == Payloads::Write::OperatingConfig::PayloadLength - 1;
}
static_assert(FieldsFollowEachOther());

} // namespace OperatingConfigFields
