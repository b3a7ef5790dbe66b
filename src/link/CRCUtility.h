#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace CRCUtilityTables {

// Entry i is the register after shifting the byte i through the polynomial 0x1D eight times, most
// significant bit first.
constexpr std::array<uint8_t, 256> MakeCRCTable()
{
    std::array<uint8_t, 256> table {};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? ((crc << 1) ^ 0x1D) & 0xFF : (crc << 1) & 0xFF;
        table[i] = static_cast<uint8_t>(crc);
    }
    return table;
}

} // namespace CRCUtilityTables

// The CRC-8 of every packet and log record: polynomial 0x1D, initial register 0, no reflection and
// no final XOR (CRC-8/GSM-A).
class CRCUtility {
public:
    static constexpr std::array<uint8_t, 256> CRCTable = CRCUtilityTables::MakeCRCTable();

    // An empty array yields 0.
    static uint8_t ComputeChecksum(QByteArrayView InputForChecksum);
};
