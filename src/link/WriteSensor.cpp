/*
 * Serialises a manual-control record into two words and a flag byte.
 */
#include "link/WriteSensor.h"

#include "link/ByteFields.h"

namespace Payloads::Write {

QByteArray Sensor::WriteToByteArray(const Sensor &Data)
{
    QByteArray bytes;
    bytes.reserve(PayloadLength);
    ByteFields::AppendWord(bytes, Data.ManualDepth);
    ByteFields::AppendWord(bytes, Data.ManualRudder);
    // BluetoothStream and ManualRudderFlag without ManualDepthFlag give 4 + 1 = 5.
    bytes.append(
        ByteFields::ToByte(Data.BluetoothStream * 4 + Data.ManualDepthFlag * 2 + Data.ManualRudderFlag));
    return bytes;
}

} // namespace Payloads::Write
