#include "link/CRCUtility.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {

// The CRC is linear: a block of bytes folds into the register as the XOR of one lookup per byte,
// where slice k holds the contribution of a byte followed by k zero bytes (the CRC table applied
// k + 1 times). The lookups are independent, so a block costs about as much as its slowest lookup
// instead of a chain of one lookup per byte. A block of up to 32 bytes takes one fold: every log
// record is checked in one.
constexpr size_t BlockSize = 32;
// A word read from memory must hold its first byte lowest.
static_assert(std::endian::native == std::endian::little, "the CRC folds words of little-endian bytes");

constexpr std::array<std::array<uint8_t, 256>, BlockSize> makeSlices()
{
    std::array<std::array<uint8_t, 256>, BlockSize> slices {};
    slices[0] = CRCUtility::CRCTable;
    for (size_t k = 1; k < BlockSize; ++k)
        for (size_t i = 0; i < 256; ++i)
            slices[k][i] = CRCUtility::CRCTable[slices[k - 1][i]];
    return slices;
}

constexpr auto slices = makeSlices();

// The lookups of the bytes First .. First + Length - 1 of a block of Count bytes, held in value.
template <size_t Count, size_t First, size_t Length> uint8_t lookups(uint64_t value)
{
    return [&]<size_t... I>(std::index_sequence<I...>)
    {
        return static_cast<uint8_t>((0 ^ ... ^ slices[Count - 1 - First - I][(value >> (8 * I)) & 0xFF]));
    }
    (std::make_index_sequence<Length>());
}

// Folds Count bytes into the register. Whole words of eight bytes are read at once and give
// independent partial results, so no long chain of XORs forms; the bytes after the last whole word
// are read one by one.
template <size_t Count> uint8_t fold(uint8_t crc, const uint8_t *bytes)
{
    constexpr size_t Words = Count / 8;
    constexpr size_t Tail = Count % 8;
    const auto word = [bytes, crc](size_t index) {
        uint64_t value = 0;
        std::memcpy(&value, bytes + 8 * index, sizeof value);
        return index == 0 ? value ^ crc : value;
    };
    const uint8_t whole = [&]<size_t... W>(std::index_sequence<W...>)
    {
        return static_cast<uint8_t>((0 ^ ... ^ lookups<Count, 8 * W, 8>(word(W))));
    }
    (std::make_index_sequence<Words>());
    if constexpr (Tail == 0) {
        return whole;
    } else {
        uint64_t tail = 0;
        for (size_t i = 0; i < Tail; ++i)
            tail |= uint64_t(bytes[8 * Words + i]) << (8 * i);
        if constexpr (Words == 0)
            tail ^= crc;
        return whole ^ lookups<Count, 8 * Words, Tail>(tail);
    }
}

using Fold = uint8_t (*)(uint8_t, const uint8_t *);

// folds[n] folds n bytes; folds[0] leaves the register as it is.
constexpr auto folds = []<size_t... Count>(std::index_sequence<Count...>)
{
    return std::array<Fold, BlockSize + 1> { [](uint8_t crc, const uint8_t *) { return crc; },
        &fold<Count + 1>... };
}
(std::make_index_sequence<BlockSize>());

} // namespace

uint8_t CRCUtility::ComputeChecksum(QByteArrayView InputForChecksum)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(InputForChecksum.data());
    size_t left = static_cast<size_t>(InputForChecksum.size());
    uint8_t crc = 0;
    for (; left >= BlockSize; left -= BlockSize, bytes += BlockSize)
        crc = fold<BlockSize>(crc, bytes);
    return folds[left](crc, bytes);
}
