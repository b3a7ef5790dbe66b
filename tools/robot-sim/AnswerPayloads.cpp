#include "robot-sim/AnswerPayloads.h"

#include "robot-sim/LittleEndian.h"

namespace AnswerPayloads {

QByteArray DeviceConfig(const Payloads::Read::DeviceConfig &config)
{
    QByteArray payload(4, '\0');
    for (const uint16_t word : { config.HWVersion_int, config.SWVersion_int, config.MemoryTotal,
             config.MemorySensor, config.MemorySettings, config.MemoryDiagnostics })
        AppendLittleEndian(payload, word, 2);
    for (const uint16_t byte :
        { config.BTStreamFreq, config.BTDownloadFreq, config.DepthFilterLength, config.LoggingFreq })
        AppendLittleEndian(payload, byte, 1);
    AppendLittleEndian(payload, config.BatteryLimitLow, 2);
    AppendLittleEndian(payload, config.BatteryLimitHigh, 2);
    return payload;
}

QByteArray OperatingConfig(const Payloads::Read::OperatingConfig &config)
{
    QByteArray payload(4, '\0');
    AppendLittleEndian(payload, static_cast<uint32_t>(config.OperationModeCurrent), 1);
    for (const uint32_t word :
        { config.RudderSpeed, config.MotorEncodeStepsPerDegree, config.MotorEncoderPositionEndStopOne,
            config.MotorEncoderPositionEndStopTwo, config.MaxRobotSpeed, config.MaxRoll, config.RudderWindow,
            config.Setpoint, config.UpperDepth, config.LowerDepth, config.SetpointDelta, config.Timeout,
            static_cast<uint32_t>(config.MaxDownRudderAngle),
            static_cast<uint32_t>(config.MaxUpRudderAngle) })
        AppendLittleEndian(payload, word, 2);
    return payload;
}

QByteArray Sensor(const Payloads::Read::Sensor &sensor)
{
    QByteArray payload;
    AppendLittleEndian(payload, sensor.RTC, 4);
    for (const uint32_t word : { sensor.SensorEulerH, sensor.SensorEulerR, sensor.SensorEulerP,
             sensor.SensorAccelerometerX, sensor.SensorAccelerometerY, sensor.SensorAccelerometerZ,
             sensor.SensorGyrX, sensor.SensorGyrY, sensor.SensorGyrZ, sensor.SensorMagnetX,
             sensor.SensorMagnetY, sensor.SensorMagnetZ, sensor.SensorAccelerationLinearX,
             sensor.SensorAccelerationLinearY, sensor.SensorAccelerationLinearZ })
        AppendLittleEndian(payload, word, 2);
    AppendLittleEndian(payload,
        (sensor.SensorSysCalStatus & 3) | (sensor.SensorAccelerometerCalStatus & 3) << 2
            | (sensor.SensorGyrCalStatus & 3) << 4 | (sensor.SensorMagnetCalStatus & 3) << 6,
        1);
    AppendLittleEndian(payload, sensor.SensorPressure, 4);
    AppendLittleEndian(payload, sensor.SensorTemperature, 4);
    for (const uint32_t word : { sensor.SensorDepth, sensor.SensorDepthFiltered, sensor.SensorBattery,
             sensor.RudderAngle, sensor.CurrentSp })
        AppendLittleEndian(payload, word, 2);
    return payload;
}

Payloads::Read::OperatingConfig ApplyOperatingConfigWrite(
    const Payloads::Read::OperatingConfig &current, const QByteArray &write)
{
    Payloads::Read::OperatingConfig next = current;
    const uint8_t flags = static_cast<uint8_t>(write[23]);
    if (flags & 0x01)
        next.OperationModeCurrent = static_cast<OperatingMode>(static_cast<uint8_t>(write[0]));
    if (flags & 0x0E) {
        const auto word = [&write](qsizetype at) { return ReadLittleEndian(write, at, 2); };
        next.RudderSpeed = word(1);
        next.MaxRobotSpeed = word(3);
        next.MaxRoll = word(5);
        next.RudderWindow = word(7);
        next.Setpoint = word(9);
        next.UpperDepth = word(11);
        next.LowerDepth = word(13);
        next.SetpointDelta = word(15);
        next.Timeout = word(17);
        next.MaxDownRudderAngle = static_cast<int32_t>(word(19));
        next.MaxUpRudderAngle = static_cast<int32_t>(word(21));
    }
    return next;
}

} // namespace AnswerPayloads
