#include "link/WriteOperatingConfig.h"

#include "link/ByteFields.h"

namespace Payloads::Write {

using namespace ByteFields;

OperatingConfig::OperatingConfig(const Read::OperatingConfig &Config, bool RPMFlag, bool AllNodesFlag,
    bool ModeSpecificFlag, bool OperatingModeFlag)
    : CBXOperationMode(Config.OperationModeCurrent)
    , RudderSpeed(Config.RudderSpeed)
    , MaxRobotSpeed(Config.MaxRobotSpeed)
    , MaxRoll(Config.MaxRoll)
    , RudderWindow(Config.RudderWindow)
    , Setpoint(Config.Setpoint)
    , UpperDepth(Config.UpperDepth)
    , LowerDepth(Config.LowerDepth)
    , SetpointDelta(Config.SetpointDelta)
    , TimeoutTime(Config.Timeout)
    , PidSpSaturationMin(Config.MaxDownRudderAngle)
    , PidSpSaturationMax(Config.MaxUpRudderAngle)
    , UpdateRPM(RPMFlag)
    , SetPidParametersToAllNodes(AllNodesFlag)
    , UpdatePidParametersModeSpecific(ModeSpecificFlag)
    , UpdateOperatingMode(OperatingModeFlag)
{
}

QByteArray OperatingConfig::WriteToByteArray(const OperatingConfig &Data)
{
    QByteArray bytes;
    bytes.reserve(PayloadLength);
    bytes.append(ToByte(static_cast<int32_t>(Data.CBXOperationMode)));
    for (const int64_t word : { int64_t(Data.RudderSpeed), int64_t(Data.MaxRobotSpeed), int64_t(Data.MaxRoll),
             int64_t(Data.RudderWindow), int64_t(Data.Setpoint), int64_t(Data.UpperDepth),
             int64_t(Data.LowerDepth), int64_t(Data.SetpointDelta), int64_t(Data.TimeoutTime),
             int64_t(Data.PidSpSaturationMin), int64_t(Data.PidSpSaturationMax) })
        AppendWord(bytes, word);
    bytes.append(ToByte(Data.UpdateRPM * 8 + Data.SetPidParametersToAllNodes * 4
        + Data.UpdatePidParametersModeSpecific * 2 + Data.UpdateOperatingMode));
    return bytes;
}

} // namespace Payloads::Write
