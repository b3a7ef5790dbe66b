/*
 * Builds a framed packet around a payload and checks the closing CRC byte of one; both compute the
 * checksum over the bytes before it.
 */
#include "robot-sim/RobotPacket.h"

#include "link/CRCUtility.h"

namespace RobotPacket {

QByteArray Frame(uint8_t typeByte, uint8_t sequence, QByteArrayView payload)
{
    const qsizetype length = Overhead + payload.size();
    QByteArray packet;
    packet.reserve(length);
    packet.append(static_cast<char>(StartByte));
    packet.append(static_cast<char>(typeByte));
    // A 31-byte packet with sequence 3 gives 0x30 here and 0x1F next.
    packet.append(static_cast<char>(((sequence & 0x0F) << 4) | ((length >> 8) & 0x0F)));
    packet.append(static_cast<char>(length & 0xFF));
    packet.append(payload);
    packet.append(static_cast<char>(CRCUtility::ComputeChecksum(packet)));
    return packet;
}

bool HasValidCrc(QByteArrayView packet)
{
    return !packet.isEmpty()
        && CRCUtility::ComputeChecksum(packet.first(packet.size() - 1))
        == static_cast<uint8_t>(packet.back());
}

} // namespace RobotPacket
