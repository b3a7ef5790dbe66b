/*
 * Decodes the robot's fixed 53-byte sensor answer, taking each field from a constant offset. The
 * offsets follow each other without gaps, so changing the width of one field moves every offset
 * behind it and PayloadLength as well.
 */
#include "link/ReadSensor.h"

#include "link/ByteFields.h"

namespace Payloads::Read {

using namespace ByteFields;

Sensor Sensor::ReadFromByteArray(QByteArrayView InputArray)
{
    // Checking the last index, 52, once covers every read below. A longer array passes and its
    // surplus bytes are ignored.
    RequireIndex(InputArray, PayloadLength - 1);
    Sensor sensor;
    sensor.RTC = NonNegativeInt32At(InputArray, 0);
    sensor.SensorEulerH = UInt16At(InputArray, 4);
    sensor.SensorEulerR = UInt16At(InputArray, 6);
    sensor.SensorEulerP = UInt16At(InputArray, 8);
    sensor.SensorAccelerometerX = UInt16At(InputArray, 10);
    sensor.SensorAccelerometerY = UInt16At(InputArray, 12);
    sensor.SensorAccelerometerZ = UInt16At(InputArray, 14);
    sensor.SensorGyrX = UInt16At(InputArray, 16);
    sensor.SensorGyrY = UInt16At(InputArray, 18);
    sensor.SensorGyrZ = UInt16At(InputArray, 20);
    sensor.SensorMagnetX = UInt16At(InputArray, 22);
    sensor.SensorMagnetY = UInt16At(InputArray, 24);
    sensor.SensorMagnetZ = UInt16At(InputArray, 26);
    sensor.SensorAccelerationLinearX = UInt16At(InputArray, 28);
    sensor.SensorAccelerationLinearY = UInt16At(InputArray, 30);
    sensor.SensorAccelerationLinearZ = UInt16At(InputArray, 32);
    // Four two-bit values share this byte, lowest pair first: 0xE4 (11 10 01 00) gives
    // SensorSysCalStatus 0, SensorAccelerometerCalStatus 1, SensorGyrCalStatus 2 and
    // SensorMagnetCalStatus 3.
    const uint8_t calibration = ByteAt(InputArray, 34);
    sensor.SensorSysCalStatus = calibration & 0x03;
    sensor.SensorAccelerometerCalStatus = (calibration >> 2) & 0x03;
    sensor.SensorGyrCalStatus = (calibration >> 4) & 0x03;
    sensor.SensorMagnetCalStatus = (calibration >> 6) & 0x03;
    // The single byte at 34 leaves this four-byte value at an odd offset.
    sensor.SensorPressure = NonNegativeInt32At(InputArray, 35);
    sensor.SensorTemperature = NonNegativeInt32At(InputArray, 39);
    sensor.SensorDepth = UInt16At(InputArray, 43);
    sensor.SensorDepthFiltered = UInt16At(InputArray, 45);
    sensor.SensorBattery = UInt16At(InputArray, 47);
    sensor.RudderAngle = UInt16At(InputArray, 49);
    sensor.CurrentSp = UInt16At(InputArray, 51);
    return sensor;
}

} // namespace Payloads::Read
