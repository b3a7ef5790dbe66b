/*
 * Decodes the robot's operating configuration, copies its settings, compares two configurations
 * and announces property changes. ReadFromByteArray fills the members directly and raises no
 * notification; that happens only through OnPropertyChanged. CopySettings and Equals both set the
 * motor-encoder readings aside, the first by zeroing them and the second by not comparing them.
 */
#include "link/ReadOperatingConfig.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "link/ByteFields.h"

#include <typeinfo>

namespace Payloads::Read {

using namespace ByteFields;

OperatingConfig OperatingConfig::CopySettings(const OperatingConfig &Config)
{
    // Starting from a full copy means a newly added member is carried over unless it is reset
    // here. The operating mode is kept.
    OperatingConfig copy = Config;
    copy.MotorEncodeStepsPerDegree = 0;
    copy.MotorEncoderPositionEndStopOne = 0;
    copy.MotorEncoderPositionEndStopTwo = 0;
    return copy;
}

OperatingConfig OperatingConfig::ReadFromByteArray(QByteArrayView InputArray)
{
    // The last field takes bytes 31 and 32, so this one check covers all the reads below.
    RequireIndex(InputArray, PayloadLength - 1);
    OperatingConfig config;
    config.OperationModeCurrent = static_cast<OperatingMode>(ByteAt(InputArray, 4));
    config.RudderSpeed = UInt16At(InputArray, 5);
    config.MotorEncodeStepsPerDegree = UInt16At(InputArray, 7);
    config.MotorEncoderPositionEndStopOne = UInt16At(InputArray, 9);
    config.MotorEncoderPositionEndStopTwo = UInt16At(InputArray, 11);
    config.MaxRobotSpeed = UInt16At(InputArray, 13);
    config.MaxRoll = UInt16At(InputArray, 15);
    config.RudderWindow = UInt16At(InputArray, 17);
    config.Setpoint = UInt16At(InputArray, 19);
    config.UpperDepth = UInt16At(InputArray, 21);
    config.LowerDepth = UInt16At(InputArray, 23);
    config.SetpointDelta = UInt16At(InputArray, 25);
    config.Timeout = UInt16At(InputArray, 27);
    // Both angles are read unsigned into signed members: bytes FF FF give 65535, not -1.
    config.MaxDownRudderAngle = UInt16At(InputArray, 29);
    config.MaxUpRudderAngle = UInt16At(InputArray, 31);
    return config;
}

// Returns true when the eleven settings match, even if the operating mode or the encoder readings
// differ. It runs through all of them instead of stopping at the first difference, so the log
// names each setting that differs.
bool OperatingConfig::Equals(const OperatingConfig *obj) const
{
    if (!obj) {
        Logging::WriteToLogs(QStringLiteral("OperatingConfig.Equals argument is null"));
        return false;
    }
    if (typeid(*this) != typeid(*obj)) {
        Logging::WriteToLogs(
            QStringLiteral("OperaingConfig.Equals: Type mismatch. Our type is %1. Argument type is %2")
                .arg(ErrorText::ClassName(typeid(*this)), ErrorText::ClassName(typeid(*obj))));
        return false;
    }
    bool equal = true;
    // 64 bits hold both the unsigned settings and the signed angles without changing their value,
    // so one lambda serves both.
    const auto compare = [&equal](const char *name, int64_t ours, int64_t theirs) {
        if (ours == theirs)
            return;
        equal = false;
        // The first arg call fills both places marked %1, so the name is passed once.
        Logging::WriteToLogs(QStringLiteral("OperatingConfig.Equals: Our %1 is %2. Argument %1 is %3")
                                 .arg(QLatin1String(name))
                                 .arg(ours)
                                 .arg(theirs));
    };
    // A setting without a line here is left out of the comparison, and a difference in it goes
    // unnoticed.
    compare("RudderSpeed", RudderSpeed, obj->RudderSpeed);
    compare("MaxRobotSpeed", MaxRobotSpeed, obj->MaxRobotSpeed);
    compare("MaxRoll", MaxRoll, obj->MaxRoll);
    compare("RudderWindow", RudderWindow, obj->RudderWindow);
    compare("Setpoint", Setpoint, obj->Setpoint);
    compare("UpperDepth", UpperDepth, obj->UpperDepth);
    compare("LowerDepth", LowerDepth, obj->LowerDepth);
    compare("SetpointDelta", SetpointDelta, obj->SetpointDelta);
    compare("Timeout", Timeout, obj->Timeout);
    compare("MaxDownRudderAngle", MaxDownRudderAngle, obj->MaxDownRudderAngle);
    compare("MaxUpRudderAngle", MaxUpRudderAngle, obj->MaxUpRudderAngle);
    return equal;
}

void OperatingConfig::OnPropertyChanged(const QString &propertyName)
{
    // Handlers receive this record itself and run before the call returns.
    PropertyChanged.raise(*this, propertyName);
}

} // namespace Payloads::Read
