/*
 * Feeds hand-built frames to a YmodemReceiver in memory and compares its answers byte for byte. A
 * transfer runs in fixed order: header, data blocks of 1024 bytes numbered from 1, EOT, then a
 * closing block of zeros. Poll gives the "C" that invites the header, and Feed returns the answers
 * to the frames its bytes complete. A refused frame leaves the receiver where it was, so the right
 * frame is still taken afterwards.
 */
#include "link/YmodemFrames.h"
#include "robot-sim/YmodemReceiver.h"

#include <gtest/gtest.h>

namespace {

using namespace YmodemFrames;

// File-scope constants are set up in the order written, so each must stay below those it is built
// from.
const QByteArray Ack(1, YmodemReceiver::ACK);
const QByteArray Nak(1, YmodemReceiver::NAK);
const QByteArray AckAndReady = Ack + 'C';

// The length is given because the text holds NULs: 6 + 1 + 4 + 1 = 12. The literal is split
// because "\01500" would be read as the octal escape \015 followed by "00".
const QByteArray NameAndSize("fw.bin\0"
                             "1500\0",
    12);
const QByteArray Header = Frame(SOH, 0, HeaderData(NameAndSize));

QByteArray WithByte(QByteArray frame, qsizetype at, char value)
{
    frame[at] = value;
    return frame;
}

QByteArray Block(char fill)
{
    return QByteArray(1024, fill);
}

const QByteArray FirstBlock = Frame(STX, 1, Block('a'));
const QByteArray Closing = Frame(STX, 0, Zeros(1024));

TEST(YmodemReceiver, TakesAWholeTransferInPiecesOfAnySize)
{
    const QByteArray transfer = Header + FirstBlock + Frame(STX, 2, Block('b')) + EOT + Closing;
    // The stream is 133 + 3 × 1029 + 1 = 3221 bytes. Pieces of 1029 cut across frames: the first
    // holds the header and 896 bytes of block 1.
    for (const qsizetype piece : { transfer.size(), qsizetype(1), qsizetype(7), qsizetype(1029) }) {
        YmodemReceiver robot;
        EXPECT_EQ(robot.Poll(), "C");
        QByteArray answers;
        for (qsizetype at = 0; at < transfer.size(); at += piece) {
            EXPECT_FALSE(robot.Finished());
            answers += robot.Feed(transfer.mid(at, piece));
        }
        // ACK and "C" for the header, then one ACK each for the two data blocks and the closing
        // block; EOT gets none.
        EXPECT_EQ(answers, AckAndReady + Ack + Ack + Ack) << "pieces of " << piece;
        EXPECT_TRUE(robot.Poll().isEmpty());
        EXPECT_TRUE(robot.Finished());
        EXPECT_EQ(robot.FileName(), "fw.bin");
        EXPECT_EQ(robot.DeclaredSize(), 1500);
        EXPECT_EQ(robot.ReceivedData(), Block('a') + Block('b'));
    }
}

TEST(YmodemReceiver, IgnoresLineNoiseWhereABlockShouldStart)
{
    YmodemReceiver robot;
    EXPECT_EQ(robot.Feed(QByteArray("\xAA\x06\x00\x10", 4) + Header), AckAndReady);
    EXPECT_EQ(robot.Feed(QByteArray("C\x15") + FirstBlock), Ack);
}

struct BadBlockCase {
    const char *name;
    int acceptedBefore; // 0 before the header, 1 before the first data block, 2 before the closing block
    QByteArray bad;
};

class YmodemReceiverRefusal : public testing::TestWithParam<BadBlockCase> { };

TEST_P(YmodemReceiverRefusal, RefusesTheBlockAndTakesItWhenItComesRight)
{
    const BadBlockCase &c = GetParam();
    // EOT rides with the first data block, so index 2 finds the receiver waiting for the closing
    // block.
    const QList<QByteArray> good { Header, FirstBlock + EOT, Closing };
    YmodemReceiver robot;
    for (int block = 0; block < c.acceptedBefore; ++block)
        ASSERT_FALSE(robot.Feed(good[block]).contains(YmodemReceiver::NAK));
    EXPECT_EQ(robot.Feed(c.bad), Nak);
    EXPECT_EQ(robot.Feed(good[c.acceptedBefore]), c.acceptedBefore == 0 ? AckAndReady : Ack);
}

// Byte 1027 is the first CRC byte, after 3 leading and 1024 data bytes. Byte 2 is the complement,
// which for block 1 is 254, so 0xFF is wrong.
INSTANTIATE_TEST_SUITE_P(Cases, YmodemReceiverRefusal,
    testing::Values(
        BadBlockCase { "HeaderCrcHighByteFirst", 0, Frame(SOH, 0, HeaderData(NameAndSize), true) },
        BadBlockCase { "HeaderAsLongBlock", 0, Frame(STX, 0, HeaderData(NameAndSize) + Zeros(896)) },
        BadBlockCase { "HeaderNumberOne", 0, Frame(SOH, 1, HeaderData(NameAndSize)) },
        BadBlockCase { "HeaderSizeInHex", 0,
            Frame(SOH, 0,
                HeaderData(QByteArray("fw.bin\0"
                                      "5DC\0",
                    12))) },
        BadBlockCase { "HeaderWithoutSize", 0, Frame(SOH, 0, HeaderData(QByteArray("fw.bin\0\0", 8))) },
        BadBlockCase { "HeaderNotZeroFilled", 0, Frame(SOH, 0, HeaderData(NameAndSize + 'x')) },
        BadBlockCase { "HeaderWithoutName", 0,
            Frame(SOH, 0,
                HeaderData(QByteArray("\0"
                                      "1500\0",
                    6))) },
        BadBlockCase { "CrcHighByteFirst", 1, Frame(STX, 1, Block('a'), true) },
        BadBlockCase { "CrcWrong", 1, WithByte(FirstBlock, 1027, static_cast<char>(~FirstBlock[1027])) },
        BadBlockCase { "ComplementWrong", 1, WithByte(FirstBlock, 2, '\xFF') },
        BadBlockCase { "NumberSkipped", 1, Frame(STX, 2, Block('a')) },
        BadBlockCase { "ShortBlock", 1, Frame(SOH, 1, QByteArray(128, 'a')) },
        BadBlockCase { "ClosingBlockNotZero", 2, Frame(STX, 0, Zeros(1023) + '\x1A') },
        BadBlockCase { "ClosingBlockShort", 2, Frame(SOH, 0, Zeros(128)) }),
    [](const testing::TestParamInfo<BadBlockCase> &info) { return info.param.name; });

TEST(YmodemReceiver, RefusesABlockAsOftenAsAsked)
{
    YmodemReceiver robot;
    robot.RefuseBlock(0, 1);
    robot.RefuseBlock(2, 2);
    EXPECT_EQ(robot.Feed(Header), Nak);
    EXPECT_EQ(robot.Feed(Header), AckAndReady);
    EXPECT_EQ(robot.Feed(FirstBlock), Ack);
    const QByteArray second = Frame(STX, 2, Block('b'));
    // Three copies in one call are judged one by one: two refusals, then the block is stored once.
    EXPECT_EQ(robot.Feed(second + second + second), Nak + Nak + Ack);
    EXPECT_EQ(robot.ReceivedData(), Block('a') + Block('b'));
}

TEST(YmodemReceiver, FallsSilentWhereAsked)
{
    YmodemReceiver robot;
    // Places count from the header as 0, so the header is still answered and the silence starts at
    // the first data block.
    robot.FallSilentAt(1);
    EXPECT_EQ(robot.Feed(Header), AckAndReady);
    EXPECT_TRUE(robot.Feed(FirstBlock).isEmpty());
    EXPECT_TRUE(robot.Feed(FirstBlock + EOT + Closing).isEmpty());
    EXPECT_TRUE(robot.ReceivedData().isEmpty());
    EXPECT_FALSE(robot.Finished());

    YmodemReceiver beforeTheHeader;
    beforeTheHeader.FallSilentAt(0);
    EXPECT_EQ(beforeTheHeader.Poll(), "C");
    EXPECT_TRUE(beforeTheHeader.Feed(Header).isEmpty());
    EXPECT_TRUE(beforeTheHeader.Poll().isEmpty());
}

TEST(YmodemReceiver, NumbersWrapAfter255)
{
    YmodemReceiver robot;
    robot.Feed(Header);
    QByteArray answers;
    // Block 256 carries number 0 and 1024 zeros, the same bytes as the closing block. It must pass
    // as data because no EOT came before it, and block 257 follows with number 1.
    for (int block = 1; block <= 257; ++block)
        answers += robot.Feed(Frame(STX, block % 256, Block(static_cast<char>(block))));
    EXPECT_EQ(answers, QByteArray(257, YmodemReceiver::ACK));
}

} // namespace
