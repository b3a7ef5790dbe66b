#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>

// The starting register value of a CRC-16 with the 0x1021 polynomial.
enum class InitialCrcValue : int32_t { Zeros = 0, NonZero1 = 0xFFFF, NonZero2 = 0x1D0F };

// CRC-16 over the polynomial 0x1021, most significant bit first, no final XOR. With Zeros it is the
// checksum of the firmware upload blocks; NonZero1 and NonZero2 give the 0xFFFF and 0x1D0F variants.
class Crc16Ccitt {
public:
    explicit Crc16Ccitt(InitialCrcValue initialValue);

    uint16_t ComputeChecksum(QByteArrayView bytes) const;

private:
    static constexpr uint16_t poly = 0x1021;
    std::array<uint16_t, 256> table {};
    uint16_t initialValue;
};
