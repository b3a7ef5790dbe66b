#pragma once

#include "link/OperatingMode.h"
#include "link/PropertyChangedEvent.h"

#include <QByteArrayView>
#include <cstdint>

namespace Payloads::Read {

// One operating configuration: decoded from the robot's answer, the built-in defaults, copied,
// compared after an upload and stored in the configuration database, whose stored record derives
// from this class. Polymorphic so that Equals can tell a stored record from a plain one.
class OperatingConfig {
public:
    static constexpr qsizetype PayloadLength = 33;

    OperatingMode OperationModeCurrent = OperatingMode::BASIC_MODE;
    uint32_t RudderSpeed = 3000;
    uint32_t MotorEncodeStepsPerDegree = 0;
    uint32_t MotorEncoderPositionEndStopOne = 0;
    uint32_t MotorEncoderPositionEndStopTwo = 0;
    // Centimetres per cycle.
    uint32_t MaxRobotSpeed = 100;
    // Degrees.
    uint32_t MaxRoll = 25;
    // Millidegrees.
    uint32_t RudderWindow = 12000;
    uint32_t Setpoint = 500;
    // Centimetres; the robot turns down here.
    uint32_t UpperDepth = 150;
    // Centimetres; the robot turns up here.
    uint32_t LowerDepth = 2000;
    // Centimetres.
    uint32_t SetpointDelta = 20;
    // Milliseconds.
    uint32_t Timeout = 10000;
    // Millidegrees, read without sign extension (0..65535).
    int32_t MaxDownRudderAngle = 15000;
    int32_t MaxUpRudderAngle = 12000;

    // No setter raises it; derived records may, through OnPropertyChanged.
    PropertyChangedEvent<OperatingConfig> PropertyChanged;

    OperatingConfig() = default;
    // A full copy, the motor-encoder readings included; the copy has no subscribers.
    OperatingConfig(const OperatingConfig &) = default;
    OperatingConfig &operator=(const OperatingConfig &) = default;
    virtual ~OperatingConfig() = default;

    // The settings of Config as a plain record: the motor-encoder readings, which only the robot
    // reports, stay 0, and the copy has no subscribers.
    static OperatingConfig CopySettings(const OperatingConfig &Config);

    // Throws std::out_of_range for fewer than PayloadLength bytes. The mode byte is kept as it came.
    static OperatingConfig ReadFromByteArray(QByteArrayView InputArray);

    // True when the eleven settings other than the mode are equal and obj is of this record's own
    // class. Every difference, a null argument and a class mismatch go to the application log.
    bool Equals(const OperatingConfig *obj) const;

protected:
    virtual void OnPropertyChanged(const QString &propertyName);
};

} // namespace Payloads::Read
