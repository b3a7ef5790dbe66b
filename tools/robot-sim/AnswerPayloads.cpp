/*
 * Turns the robot's records into the bytes of its answers and applies a write to a copy of the
 * current configuration. Each encoder appends its fields in wire order, low byte first, so the
 * order of the statements is the layout. Changing an order or a width shifts every field that
 * follows.
 */
#include "robot-sim/AnswerPayloads.h"

#include "link/OperatingConfigFields.h"
#include "robot-sim/LittleEndian.h"

namespace AnswerPayloads {

QByteArray DeviceConfig(const Payloads::Read::DeviceConfig &config)
{
    // Four zero bytes lead; with six words, four single bytes and two more words the payload comes
    // to 4 + 12 + 4 + 4 = 24 bytes.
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
    // The field list sets order and width here and also drives ApplyOperatingConfigWrite, so both
    // follow one table.
    OperatingConfigFields::ForEach([&](const auto &field) {
        AppendLittleEndian(payload, static_cast<uint32_t>(field.Number(config)), int(field.Size));
    });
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
    // Four two-bit states share one byte, system lowest: 3, 3, 3 and 2 give 3 + 12 + 48 + 128 =
    // 0xBF. The masks keep a larger value out of its neighbours' bits.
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
    // The flags are the last of the 24 bytes; the caller must have checked the length.
    const uint8_t flags = static_cast<uint8_t>(write[23]);
    const bool modeFlag = flags & 0x01;
    const bool parameterFlags = flags & 0x0E;
    OperatingConfigFields::ForEach([&](const auto &field) {
        using OperatingConfigFields::Role;
        // Flags 0x01 take only the mode, 0x02 only the parameters, 0x05 both. What the robot
        // measures itself keeps its current value whatever the flags say.
        if (field.Kind == Role::RobotReading || (field.Kind == Role::Mode ? !modeFlag : !parameterFlags))
            return;
        field.SetNumber(next, ReadLittleEndian(write, field.WriteOffset, int(field.Size)));
    });
    return next;
}

} // namespace AnswerPayloads
