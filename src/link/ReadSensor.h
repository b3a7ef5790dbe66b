#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace Payloads::Read {

// The robot's current sensor values in answer to a sensor-data read. Raw values: nothing is scaled
// or sign-extended.
class Sensor {
public:
    static constexpr qsizetype PayloadLength = 53;

    uint32_t RTC = 0;
    uint32_t SensorEulerH = 0;
    uint32_t SensorEulerR = 0;
    uint32_t SensorEulerP = 0;
    uint32_t SensorAccelerometerX = 0;
    uint32_t SensorAccelerometerY = 0;
    uint32_t SensorAccelerometerZ = 0;
    uint32_t SensorGyrX = 0;
    uint32_t SensorGyrY = 0;
    uint32_t SensorGyrZ = 0;
    uint32_t SensorMagnetX = 0;
    uint32_t SensorMagnetY = 0;
    uint32_t SensorMagnetZ = 0;
    uint32_t SensorAccelerationLinearX = 0;
    uint32_t SensorAccelerationLinearY = 0;
    uint32_t SensorAccelerationLinearZ = 0;
    uint32_t SensorSysCalStatus = 0;
    uint32_t SensorAccelerometerCalStatus = 0;
    uint32_t SensorGyrCalStatus = 0;
    uint32_t SensorMagnetCalStatus = 0;
    uint32_t SensorPressure = 0;
    uint32_t SensorTemperature = 0;
    uint32_t SensorDepth = 0;
    uint32_t SensorDepthFiltered = 0;
    uint32_t SensorBattery = 0;
    uint32_t RudderAngle = 0;
    uint32_t CurrentSp = 0;

    // Throws std::out_of_range for fewer than PayloadLength bytes, and std::overflow_error when the
    // clock, pressure or temperature has bit 31 set.
    static Sensor ReadFromByteArray(QByteArrayView InputArray);
};

} // namespace Payloads::Read
