/*
 * Decodes one 26-byte log record at constant offsets, after one length check that covers every
 * read.
 */
#include "link/ReadSensorMinimal.h"

#include "link/ByteFields.h"

namespace Payloads::Read {

using namespace ByteFields;

SensorMinimal SensorMinimal::ReadFromByteArray(QByteArrayView InputArray, uint32_t i)
{
    RequireIndex(InputArray, RecordLength - 1);
    SensorMinimal record;
    record.Sample = static_cast<int32_t>(i);
    record.RTC = Int32At(InputArray, 0);
    record.SensorEulerH = Int16At(InputArray, 4) / 16;
    record.SensorEulerR = Int16At(InputArray, 6) / 16;
    record.SensorEulerP = Int16At(InputArray, 8) / 16;
    // Read unsigned, unlike the angles above: a raw 0xFFFF is kept as 65535, not -1.
    record.SensorGyrX = UInt16At(InputArray, 10);
    record.SensorGyrY = UInt16At(InputArray, 12);
    record.SensorGyrZ = UInt16At(InputArray, 14);
    // An exception here or in a later field discards the whole record, so the caller gets no
    // partly filled one.
    record.SensorDepth = NonNegativeInt16At(InputArray, 16);
    record.SensorDepthFiltered = NonNegativeInt16At(InputArray, 18);
    record.SensorBattery = NonNegativeInt16At(InputArray, 20);
    record.RudderAngle = Int16At(InputArray, 22);
    record.CurrentSp = NonNegativeInt16At(InputArray, 24);
    return record;
}

} // namespace Payloads::Read
