#include "link/CRCUtility.h"

namespace {

// Slicing by eight: the CRC is linear, so eight bytes fold into the register with eight independent
// lookups instead of a chain of eight. Slice k is the CRC table applied k + 1 times, that is the
// contribution of a byte followed by k zero bytes. The log decoder checks every record with this.
constexpr std::array<std::array<uint8_t, 256>, 8> makeSlices()
{
    std::array<std::array<uint8_t, 256>, 8> slices {};
    slices[0] = CRCUtility::CRCTable;
    for (size_t k = 1; k < slices.size(); ++k)
        for (size_t i = 0; i < 256; ++i)
            slices[k][i] = CRCUtility::CRCTable[slices[k - 1][i]];
    return slices;
}

constexpr auto slices = makeSlices();

} // namespace

uint8_t CRCUtility::ComputeChecksum(QByteArrayView InputForChecksum)
{
    const auto *byte = reinterpret_cast<const uint8_t *>(InputForChecksum.data());
    qsizetype left = InputForChecksum.size();
    uint8_t crc = 0;
    for (; left >= 8; left -= 8, byte += 8)
        crc = slices[7][crc ^ byte[0]] ^ slices[6][byte[1]] ^ slices[5][byte[2]] ^ slices[4][byte[3]]
            ^ slices[3][byte[4]] ^ slices[2][byte[5]] ^ slices[1][byte[6]] ^ slices[0][byte[7]];
    for (; left > 0; --left, ++byte)
        crc = CRCTable[crc ^ *byte];
    return crc;
}
