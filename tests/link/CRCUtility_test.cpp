/*
 * Checks the 8-bit checksum in three ways: against fixed results, against single table entries,
 * and against a plain byte-by-byte loop over the same table. The table is tested on its own
 * because the loop relies on it and would share its errors.
 */
#include "link/CRCUtility.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>

TEST(CRCUtility, KnownChecksums)
{
    // Empty and null arrays both give the starting value, zero.
    const struct {
        QByteArray input;
        uint8_t crc;
    } cases[] = {
        { "123456789", 0x37 },
        { "abc", 0x6B },
        { "", 0x00 },
        { QByteArray(), 0x00 },
        { QByteArray::fromHex("AA001005"), 0x19 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CRCUtility::ComputeChecksum(c.input), c.crc) << c.input.toHex().constData();
}

TEST(CRCUtility, TableEntries)
{
    EXPECT_EQ(CRCUtility::CRCTable[0], 0x00);
    EXPECT_EQ(CRCUtility::CRCTable[1], 0x1D);
    EXPECT_EQ(CRCUtility::CRCTable[2], 0x3A);
    EXPECT_EQ(CRCUtility::CRCTable[255], 0xC4);
}

// The checksum folds eight bytes at a time; every length and offset must match the byte-wise
// definition.
TEST(CRCUtility, MatchesTheBytewiseRegisterForEveryLength)
{
    // The fixed seed makes a failure repeatable.
    QRandomGenerator random(7);
    QByteArray data(64, '\0');
    for (char &byte : data)
        byte = static_cast<char>(random.bounded(256));
    for (qsizetype offset = 0; offset < 8; ++offset)
        for (qsizetype length = 0; offset + length <= data.size(); ++length) {
            uint8_t expected = 0;
            // One table step per byte: from zero, the single byte 0x01 gives CRCTable[1], which is
            // 0x1D.
            for (qsizetype i = offset; i < offset + length; ++i)
                expected = CRCUtility::CRCTable[expected ^ static_cast<uint8_t>(data[i])];
            ASSERT_EQ(CRCUtility::ComputeChecksum(QByteArrayView(data).sliced(offset, length)), expected)
                << "offset " << offset << " length " << length;
        }
}
