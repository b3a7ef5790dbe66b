/*
 * Drives the serial transport over a real pseudo-terminal, with the test playing the robot byte by
 * byte. Reads are given a token with a time limit; a 4-byte read takes a header and then the rest
 * of the packet its length field declares, while shorter reads return plain bytes. The cases cover
 * how packets are cut up on the line, what time-outs, cancellation and closing do to waiting
 * reads, and which failures reach the application log. The fixture clears that process-wide log
 * before each of its tests.
 */
#include "ApplicationLog.h"
#include "RawPtyLink.h"
#include "core/CancellationToken.h"
#include "link/GlobalValues.h"
#include "support/Await.h"
#include "support/ScaledTime.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(static_cast<char>(value));
    return result;
}

// A packet whose header declares its total length.
QByteArray packet(int length)
{
    // The length has 12 bits: the upper four share a byte with the 0x10, the lower eight follow.
    // 1000 is 0x3E8 and gives 13 e8; 4095 is the largest that fits. The body bytes count up with
    // their position, so a lost or doubled byte is visible. No checksum is computed, as the
    // transport does not check one.
    QByteArray result = bytes({ 0xAA, 0x02, 0x10 | (length >> 8), length & 0xFF });
    for (int i = 4; i < length; ++i)
        result.append(static_cast<char>(i));
    return result;
}

class SerialTransport : public testing::Test {
protected:
    void SetUp() override { ApplicationLog::Clear(); }

    QByteArray readPacket(int milliseconds = 2000)
    {
        // Named so that the token's source outlives the wait.
        const CancellationTokenSource limit(milliseconds);
        return Await(pty.link.ReadAsync(limit.Token(), 4));
    }

    RawPtyLink pty;
};

// Pieces and reads need not match in number: one piece may hold two packets, and nine pieces may
// make up one.
struct PacketCase {
    const char *name;
    QList<QByteArray> pieces; // sent 30 ms apart
    QList<QByteArray> reads; // what successive 4-byte reads return
};

void PrintTo(const PacketCase &c, std::ostream *os)
{
    *os << c.name;
}

class PacketReads : public SerialTransport, public testing::WithParamInterface<PacketCase> { };

TEST_P(PacketReads, TakeExactlyOnePacketByItsLengthField)
{
    // The delays add up (30, 60, 90 ms), and all pieces are scheduled before the first read
    // starts, so later ones arrive while it is waiting.
    int delay = 0;
    for (const QByteArray &piece : GetParam().pieces)
        pty.RobotSendsAfter(delay += 30, piece);
    for (const QByteArray &expected : GetParam().reads)
        EXPECT_EQ(readPacket().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(ApplicationLog::Text(), QString());
}

const QByteArray answer = packet(38);
// Declares 3 bytes in total, fewer than the header itself. The read returns the four header bytes
// alone, and the packet behind them stays intact.
const QByteArray shortHeader = bytes({ 0xAA, 0x00, 0x10, 0x03 });

INSTANTIATE_TEST_SUITE_P(Cases, PacketReads,
    testing::Values(PacketCase { "InOnePiece", { answer }, { answer } },
        PacketCase { "HeaderAsTwoPlusTwo", { answer.left(2), answer.mid(2, 2), answer.mid(4) }, { answer } },
        PacketCase { "ByteByByte",
            [] {
                QList<QByteArray> single;
                for (char byte : packet(9))
                    single << QByteArray(1, byte);
                return single;
            }(),
            { packet(9) } },
        PacketCase { "BackToBack", { answer + packet(29) }, { answer, packet(29) } },
        PacketCase { "LengthFieldOfFourOrLess", { shortHeader + answer }, { shortHeader, answer } },
        PacketCase { "LargestLength", { packet(4095) }, { packet(4095) } }),
    [](const auto &info) { return info.param.name; });

// The byte must still be there for the second read, so a read of length 0 consumes nothing.
TEST_F(SerialTransport, ZeroLengthReadTakesNothing)
{
    pty.robotEnd.Write(bytes({ 0x43 }));
    const CancellationTokenSource limit(1000);
    EXPECT_TRUE(Await(pty.link.ReadAsync(limit.Token(), 0)).isEmpty());
    EXPECT_EQ(Await(pty.link.ReadAsync(limit.Token(), 1)), bytes({ 0x43 }));
}

TEST_F(SerialTransport, CancelledTokenReturnsEmptyAndLeavesTheBytes)
{
    pty.robotEnd.Write(answer);
    pty.RobotReceives(0); // lets the port take the bytes in
    CancellationTokenSource cancelled;
    cancelled.Cancel();
    EXPECT_TRUE(Await(pty.link.ReadAsync(cancelled.Token(), 4)).isEmpty());
    EXPECT_EQ(readPacket(), answer);
}

// The read takes the 4 header bytes and 6 of the body before its limit expires, and these ten are
// not put back. The next read starts at index 10, in the middle of the packet.
TEST_F(SerialTransport, CancellationMidPacketDropsTheBytesTaken)
{
    pty.robotEnd.Write(answer.left(10));
    EXPECT_TRUE(readPacket(300).isEmpty());
    pty.robotEnd.Write(answer.mid(10));
    const CancellationTokenSource limit(1000);
    EXPECT_EQ(Await(pty.link.ReadAsync(limit.Token(), 1)), answer.mid(10, 1));
}

// A time-out is logged for reads of two bytes or more; a one-byte read ends silently.
struct TimeoutCase {
    uint32_t bufferLength;
    bool logged;
};

void PrintTo(const TimeoutCase &c, std::ostream *os)
{
    *os << "BufferLength " << c.bufferLength;
}

class ReadTimeouts : public SerialTransport, public testing::WithParamInterface<TimeoutCase> { };

TEST_P(ReadTimeouts, ReturnEmptyAndLogOnlyMultiByteReads)
{
    const CancellationTokenSource limit(200);
    EXPECT_TRUE(Await(pty.link.ReadAsync(limit.Token(), GetParam().bufferLength)).isEmpty());
    EXPECT_EQ(ApplicationLog::Count("The operation was canceled."), GetParam().logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTimeouts,
    testing::Values(TimeoutCase { 1, false }, TimeoutCase { 2, true }, TimeoutCase { 4, true }),
    [](const auto &info) { return "BufferLength" + std::to_string(info.param.bufferLength); });

TEST_F(SerialTransport, PendingReadSurvivesAnotherThatTimesOut)
{
    const CancellationTokenSource longLimit(3000);
    // A QCoro task starts running when it is called, so this read is already waiting when the
    // shorter one begins. The time-out of the second must neither end the first nor take its
    // bytes.
    auto packetRead = pty.link.ReadAsync(longLimit.Token(), 4);
    const CancellationTokenSource shortLimit(100);
    EXPECT_TRUE(Await(pty.link.ReadAsync(shortLimit.Token(), 1)).isEmpty());
    pty.robotEnd.Write(answer);
    EXPECT_EQ(Await(std::move(packetRead)), answer);
}

TEST_F(SerialTransport, WriteReachesTheRobot)
{
    EXPECT_TRUE(Await(pty.link.WriteAsync(answer)));
    EXPECT_EQ(pty.RobotReceives(answer.size()), answer);
}

TEST_F(SerialTransport, WriteThatCannotDrainFailsAtItsTimeLimit)
{
    // Nothing reads the robot's end, so the terminal's buffer fills up and the write cannot finish.
    const ScaledTime shortened(0.05);
    // Four mebibytes are far more than a pseudo-terminal buffers, so the write is still unfinished
    // when its limit expires.
    EXPECT_FALSE(Await(pty.link.WriteAsync(QByteArray(qsizetype { 4 } * 1024 * 1024, 'x'))));
    EXPECT_EQ(ApplicationLog::Count("The operation was canceled."), 1);
}

TEST_F(SerialTransport, ChunksHoldAtMostTheBufferSizeAndEndAfterSilence)
{
    const QByteArray stream = packet(1000);
    pty.robotEnd.Write(stream);
    QByteArray downloaded;
    QList<qsizetype> sizes;
    // An empty chunk marks the end of the download. How the stream is cut depends on timing, so
    // only the joined bytes and the upper size limit are checked.
    for (QByteArray chunk; !(chunk = Await(pty.link.DownloadLogData())).isEmpty();) {
        downloaded += chunk;
        sizes << chunk.size();
    }
    EXPECT_EQ(downloaded, stream);
    for (qsizetype size : sizes)
        EXPECT_LE(size, GlobalValues::BufferSize);
}

TEST_F(SerialTransport, ChunkArrivesAsSoonAsTheFirstBytesDo)
{
    pty.RobotSendsAfter(50, bytes({ 1, 2, 3 }));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Await(pty.link.DownloadLogData()), bytes({ 1, 2, 3 }));
    // The three bytes arrive after about 50 ms; the bound shows that the call does not wait for a
    // full buffer.
    EXPECT_LT(clock.elapsed(), 900);
}

TEST_F(SerialTransport, ClosingThePortEndsAWaitingRead)
{
    const CancellationTokenSource limit(5000);
    auto read = pty.link.ReadAsync(limit.Token(), 4);
    QTimer::singleShot(50, [this] { pty.link.ClosePort(); });
    EXPECT_TRUE(Await(std::move(read)).isEmpty());
    // An empty result could also come from the time limit. That the token was never cancelled
    // proves that closing the port ended the read.
    EXPECT_FALSE(limit.IsCancellationRequested());
}

struct NoPortCase {
    const char *name;
    // Returns true when the operation gave its failure result: false for a write, no bytes for a
    // read.
    std::function<bool(BluetoothLinux &)> failsEmpty;
    bool logged;
};

void PrintTo(const NoPortCase &c, std::ostream *os)
{
    *os << c.name;
}

// Does not use the SerialTransport fixture, so no port is opened; the test therefore clears the
// log itself.
class WithoutPort : public testing::TestWithParam<NoPortCase> { };

TEST_P(WithoutPort, OperationsFail)
{
    ApplicationLog::Clear();
    BluetoothLinux link;
    EXPECT_TRUE(GetParam().failsEmpty(link));
    EXPECT_EQ(ApplicationLog::Count("The serial port is not open."), GetParam().logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutPort,
    testing::Values(
        NoPortCase { "Write", [](BluetoothLinux &link) { return !Await(link.WriteAsync(answer)); }, true },
        NoPortCase { "PacketRead",
            [](BluetoothLinux &link) {
                // The temporary token source lives until the end of the full expression, which
                // includes the wait.
                return Await(link.ReadAsync(CancellationTokenSource(500).Token(), 4)).isEmpty();
            },
            true },
        NoPortCase { "ByteRead",
            [](BluetoothLinux &link) {
                return Await(link.ReadAsync(CancellationTokenSource(500).Token(), 1)).isEmpty();
            },
            false },
        NoPortCase {
            "Chunk", [](BluetoothLinux &link) { return Await(link.DownloadLogData()).isEmpty(); }, false }),
    [](const auto &info) { return info.param.name; });

} // namespace
