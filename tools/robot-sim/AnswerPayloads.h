#pragma once

#include "link/ReadDeviceConfig.h"
#include "link/ReadOperatingConfig.h"
#include "link/ReadSensor.h"

#include <QByteArray>

// The payloads the robot answers with, the inverse of the application's record readers, and the
// robot's reading of an operating-configuration write.
namespace AnswerPayloads {

QByteArray DeviceConfig(const Payloads::Read::DeviceConfig &config);
QByteArray OperatingConfig(const Payloads::Read::OperatingConfig &config);
QByteArray Sensor(const Payloads::Read::Sensor &sensor);

// The configuration after a 24-byte write: the mode when its flag says so, the parameters when any
// other flag does.
Payloads::Read::OperatingConfig ApplyOperatingConfigWrite(
    const Payloads::Read::OperatingConfig &current, const QByteArray &write);

} // namespace AnswerPayloads
