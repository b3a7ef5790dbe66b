#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// The robot's side of the packet frame: 0xAA, type byte, sequence number with bits 11..8 of the total
// length, bits 7..0 of it, payload, CRC-8 of every byte before it.
namespace RobotPacket {

inline constexpr uint8_t StartByte = 0xAA;
inline constexpr qsizetype HeaderLength = 4;
inline constexpr qsizetype Overhead = 5;

QByteArray Frame(uint8_t typeByte, uint8_t sequence, QByteArrayView payload);

// The total length a header declares.
inline qsizetype DeclaredLength(QByteArrayView header)
{
    return ((static_cast<uint8_t>(header[2]) & 0x0F) << 8) | static_cast<uint8_t>(header[3]);
}

// Whether the last byte of the packet is the CRC-8 of the bytes before it.
bool HasValidCrc(QByteArrayView packet);

} // namespace RobotPacket
