/*
 * Decodes one 24-byte log record at constant offsets, choosing a signed, unsigned or non-negative
 * read for each field.
 */
#include "link/ReadSensorAndDiagnostics.h"

#include "link/ByteFields.h"

namespace Payloads::Read {

using namespace ByteFields;

SensorAndDiagnostics SensorAndDiagnostics::ReadFromByteArray(QByteArrayView InputArray, uint32_t i)
{
    RequireIndex(InputArray, RecordLength - 1);
    SensorAndDiagnostics record;
    record.Sample = static_cast<int32_t>(i);
    record.RTC = Int32At(InputArray, 0);
    // Division drops the fraction toward zero: a raw -40 gives -2, where a right shift by 4 would
    // give -3.
    record.SensorEulerH = Int16At(InputArray, 4) / 16;
    record.SensorEulerR = Int16At(InputArray, 6) / 16;
    record.SensorEulerP = Int16At(InputArray, 8) / 16;
    // Throws from 0x8000 up, while the battery next to it accepts values up to 65535.
    record.SensorDepth = NonNegativeInt16At(InputArray, 10);
    record.SensorBattery = UInt16At(InputArray, 12);
    record.RudderAngle = Int16At(InputArray, 14);
    record.CurrentSp = UInt16At(InputArray, 16);
    record.SensorDiagnostics = ByteAt(InputArray, 18);
    record.ControlDiagnostics = ByteAt(InputArray, 19);
    record.Ms_Timer = Int32At(InputArray, 20);
    return record;
}

} // namespace Payloads::Read
