/*
 * Checks the 16-bit CCITT checksum for its three starting values, one table row per test.
 */
#include "link/Crc16Ccitt.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

struct CrcCase {
    const char *name;
    InitialCrcValue initial;
    QByteArray bytes;
    uint16_t expected;
};

class Crc16CcittCheck : public testing::TestWithParam<CrcCase> { };

TEST_P(Crc16CcittCheck, ComputesTheCatalogueValue)
{
    const CrcCase &c = GetParam();
    EXPECT_EQ(Crc16Ccitt(c.initial).ComputeChecksum(c.bytes), c.expected);
}

// Rows differ in more than the start value: zeros leave a zero register at zero, no input returns
// the start value itself, and bytes above 0x7F catch sign extension where char is signed. Each
// name becomes part of the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Values, Crc16CcittCheck,
    testing::Values(CrcCase { "ZerosCheck", InitialCrcValue::Zeros, "123456789", 0x31C3 },
        CrcCase { "NonZero1Check", InitialCrcValue::NonZero1, "123456789", 0x29B1 },
        CrcCase { "NonZero2Check", InitialCrcValue::NonZero2, "123456789", 0xE5CC },
        CrcCase { "ZeroBlock", InitialCrcValue::Zeros, QByteArray(1024, '\0'), 0x0000 },
        CrcCase { "EmptyKeepsInitialValue", InitialCrcValue::NonZero2, QByteArray(), 0x1D0F },
        CrcCase { "HighBitBytes", InitialCrcValue::Zeros, QByteArray("\xFF\x80", 2), 0x9277 }),
    [](const testing::TestParamInfo<CrcCase> &info) { return info.param.name; });

} // namespace
