#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The operating configuration as a sensor-data file holds it: the mode as its name is written,
// every other value a whole number.
class OperationalParameters {
public:
    QString OperationModeCurrent;
    int32_t RudderSpeed = 0;
    int32_t MotorEncodeStepsPerDegree = 0;
    int32_t MotorEncoderPositionEndStopOne = 0;
    int32_t MotorEncoderPositionEndStopTwo = 0;
    int32_t MaxRobotSpeed = 0;
    int32_t MaxRoll = 0;
    int32_t RudderWindow = 0;
    int32_t Setpoint = 0;
    int32_t UpperDepth = 0;
    int32_t LowerDepth = 0;
    int32_t SetpointDelta = 0;
    int32_t Timeout = 0;
    int32_t MaxDownRudderAngle = 0;
    int32_t MaxUpRudderAngle = 0;

    bool operator==(const OperationalParameters &) const = default;
};

// The title and operating configuration read back from a sensor-data file.
class LogHeader {
public:
    QString SerialNumber;
    // The version texts without their "v": 1.2 for v1.2.
    QString HardwareVersion;
    QString FirmwareVersion;
    // None when the file ends before the configuration's values.
    std::optional<::OperationalParameters> OperationalParameters;
};
