#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// Little-endian fields of the link's payloads and log records. Readers check that the last byte a
// record needs is there before they read any field (std::out_of_range); checked conversions and
// writers refuse a value that does not fit instead of cutting it (std::overflow_error).
namespace ByteFields {

[[noreturn]] void ThrowMissingByte(qsizetype size, qsizetype index);
[[noreturn]] void ThrowOverflow(int64_t value, const char *target);

inline void RequireIndex(QByteArrayView input, qsizetype lastIndex)
{
    if (input.size() <= lastIndex)
        ThrowMissingByte(input.size(), lastIndex);
}

inline uint8_t ByteAt(QByteArrayView input, qsizetype offset)
{
    return static_cast<uint8_t>(input[offset]);
}

inline uint16_t UInt16At(QByteArrayView input, qsizetype offset)
{
    return static_cast<uint16_t>(ByteAt(input, offset) | ByteAt(input, offset + 1) << 8);
}

inline uint32_t UInt32At(QByteArrayView input, qsizetype offset)
{
    return uint32_t(UInt16At(input, offset)) | uint32_t(UInt16At(input, offset + 2)) << 16;
}

// Two's complement.
inline int16_t Int16At(QByteArrayView input, qsizetype offset)
{
    return static_cast<int16_t>(UInt16At(input, offset));
}
inline int32_t Int32At(QByteArrayView input, qsizetype offset)
{
    return static_cast<int32_t>(UInt32At(input, offset));
}

// A 16-bit field that must be a non-negative signed value: 0x8000 and above overflow.
inline int32_t NonNegativeInt16At(QByteArrayView input, qsizetype offset)
{
    const uint16_t value = UInt16At(input, offset);
    if (value > 0x7FFF)
        ThrowOverflow(value, "a signed 16-bit field");
    return value;
}

// A 32-bit field formed as a signed value and taken as unsigned: a set bit 31 overflows.
inline uint32_t NonNegativeInt32At(QByteArrayView input, qsizetype offset)
{
    const int32_t value = Int32At(input, offset);
    if (value < 0)
        ThrowOverflow(value, "an unsigned 32-bit field");
    return static_cast<uint32_t>(value);
}

inline char ToByte(int64_t value)
{
    if (value < 0 || value > 0xFF)
        ThrowOverflow(value, "a byte");
    return static_cast<char>(value);
}

// A two-byte field, low byte first. The high byte is the value shifted right by 8 with its sign
// kept, so negative values and values of 65536 or more overflow.
inline void AppendWord(QByteArray &out, int64_t value)
{
    out.append(ToByte(value & 0xFF));
    out.append(ToByte(value >> 8));
}

} // namespace ByteFields
