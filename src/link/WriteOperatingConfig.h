#pragma once

#include "link/OperatingMode.h"
#include "link/ReadOperatingConfig.h"

#include <QByteArray>
#include <cstdint>

namespace Payloads::Write {

// The payload of an operating-configuration write: a configuration and four update flags.
class OperatingConfig {
public:
    static constexpr qsizetype PayloadLength = 24;

    OperatingMode CBXOperationMode = OperatingMode::STARTUP;
    uint32_t RudderSpeed = 0;
    uint32_t MaxRobotSpeed = 0;
    uint32_t MaxRoll = 0;
    uint32_t RudderWindow = 0;
    uint32_t Setpoint = 0;
    uint32_t UpperDepth = 0;
    uint32_t LowerDepth = 0;
    uint32_t SetpointDelta = 0;
    uint32_t TimeoutTime = 0;
    int32_t PidSpSaturationMin = 0;
    int32_t PidSpSaturationMax = 0;
    bool UpdateRPM = false;
    bool SetPidParametersToAllNodes = false;
    bool UpdatePidParametersModeSpecific = false;
    bool UpdateOperatingMode = false;

    OperatingConfig() = default;
    OperatingConfig(const Read::OperatingConfig &Config, bool RPMFlag, bool AllNodesFlag,
        bool ModeSpecificFlag, bool OperatingModeFlag);

    // Throws std::overflow_error, and writes nothing, when the mode is above 255, an unsigned field
    // is 65536 or more, or a rudder-angle limit is negative or 65536 or more.
    static QByteArray WriteToByteArray(const OperatingConfig &Data);
};

} // namespace Payloads::Write
