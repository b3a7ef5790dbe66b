#pragma once

#include <QByteArray>
#include <cstdint>

// Appends the low `bytes` bytes of a value, low byte first, as the robot writes every field.
inline void AppendLittleEndian(QByteArray &to, uint32_t value, int bytes)
{
    for (int at = 0; at < bytes; ++at)
        to.append(static_cast<char>((value >> (8 * at)) & 0xFF));
}

// The unsigned value of `bytes` bytes starting at `at`, low byte first.
inline uint32_t ReadLittleEndian(const QByteArray &from, qsizetype at, int bytes)
{
    uint32_t value = 0;
    for (int index = bytes - 1; index >= 0; --index)
        value = (value << 8) | static_cast<uint8_t>(from[at + index]);
    return value;
}
