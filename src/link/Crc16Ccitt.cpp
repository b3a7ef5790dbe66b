/*
 * Builds a 256-entry table once per object, so that a checksum costs one lookup per byte.
 */
#include "link/Crc16Ccitt.h"

Crc16Ccitt::Crc16Ccitt(InitialCrcValue initialValue)
    : initialValue(static_cast<uint16_t>(initialValue))
{
    // Entry 1 is 0x1021: its single bit reaches the top on the eighth pass.
    for (unsigned i = 0; i < table.size(); ++i) {
        uint16_t temp = 0;
        auto a = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            temp = ((temp ^ a) & 0x8000) ? static_cast<uint16_t>((temp << 1) ^ poly)
                                         : static_cast<uint16_t>(temp << 1);
            a = static_cast<uint16_t>(a << 1);
        }
        table[i] = temp;
    }
}

uint16_t Crc16Ccitt::ComputeChecksum(QByteArrayView bytes) const
{
    // Empty input returns this value unchanged.
    uint16_t crc = initialValue;
    for (const char byte : bytes)
        crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ static_cast<uint8_t>(byte)) & 0xFF]);
    return crc;
}
