#include "ApplicationLog.h"
#include "FailingWriteLink.h"
#include "ReceiverLink.h"
#include "RobotLink.h"
#include "YmodemFrames.h"
#include "link/DataOverhead.h"
#include "link/Ymodem.h"
#include "support/Await.h"
#include "support/ScaledTime.h"

#include <QBuffer>
#include <QScopeGuard>
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

using namespace YmodemFrames;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

// The upload's time limits at a quarter: the drain ends after 250 ms of quiet, an awaited byte may
// take 1250 ms, and the pause after each read of the first wait is 250 ms.
constexpr double TimeScale = 0.25;
// The robot says "C" whenever the line has been quiet this long: halfway between the end of the drain
// and of the pause on one side and the end of the wait on the other, so a slow machine meets no edge.
constexpr int ReadyIntervalMilliseconds = 875;

// A robot in firmware-update mode on the far end of a pseudo-terminal, and a firmware file to send it.
class YmodemUpload : public testing::Test {
protected:
    // Puts the robot into firmware-update mode after the bytes `before`; a silent robot never gets there.
    void Connect(const RobotFaults &faults = {}, const QByteArray &before = {})
    {
        RobotOptions options;
        options.BytesPerSecond = 0;
        options.ReadyIntervalMilliseconds = ReadyIntervalMilliseconds;
        options.Faults = faults;
        line.emplace(options);
        // A silent robot cannot confirm the mode change, so the command is only sent and left to
        // settle.
        if (faults.Silent)
            ASSERT_TRUE(line->SendAndSettle(before + RobotLink::BootloaderCommand()));
        else
            ASSERT_TRUE(line->EnterFirmwareUpdateMode(before));
        // Taken after the mode change, so that Sent() leaves out the bootloader command and
        // anything in `before`.
        uploadStart = line->ReceivedBytes().size();
    }

    // Checks, however the upload ends, that it closed the file and its progress dialog.
    bool Upload(const QByteArray &content, const QString &name = QStringLiteral("fw.bin"))
    {
        // The data is set before opening, because QBuffer ignores setData while it is open.
        file->setData(content);
        file->open(QIODevice::ReadOnly);
        // The guard also runs when an exception leaves this function, so the tests that expect a
        // throw make these checks too.
        const auto closed = qScopeGuard([this] {
            EXPECT_FALSE(file->isOpen()) << "the upload closes the file however it ends";
            for (const auto &progress : line->dialogs->progressDialogs)
                EXPECT_FALSE(progress->open) << "the upload closes its dialog however it ends";
        });
        return Await(Ymodem().UploadFile(file, name));
    }

    // What the robot received from the upload.
    QByteArray Sent() { return line->ReceivedBytes().mid(uploadStart); }

    // Needs a robot in firmware-update mode, so call it after Connect; the receiver is
    // dereferenced directly. The result is returned by value and does not refer into the firmware.
    template <class F> auto Receiver(F &&read)
    {
        return line->robot.WithFirmware(
            [&read](RobotFirmware &firmware) { return read(*firmware.Receiver()); });
    }

    // Declared before the link, so the shortened limits are in force before the robot starts and
    // until after it is gone, since members are destroyed in reverse order.
    const ScaledTime shortened { TimeScale };
    // Empty until Connect, because the robot's options differ from test to test and are needed at
    // construction.
    std::optional<RobotLink> line;
    qsizetype uploadStart = 0;
    std::shared_ptr<QBuffer> file = std::make_shared<QBuffer>();
};

// Lets GoogleTest print a case by its name instead of as raw bytes. The constraint limits it to
// types with a `name` member, so other types keep their usual printing.
template <class Case> void PrintTo(const Case &c, std::ostream *os) requires requires
{
    c.name;
}
{
    *os << c.name;
}

// The header's name and size fields: each ends with NUL.
QByteArray NameAndSize(const char *name, const char *size)
{
    // The NULs are appended as single characters, because a C string would end at the first one.
    // "fw.bin" and "1000" give 12 bytes.
    return QByteArray(name) + '\0' + size + '\0';
}

struct HeaderCase {
    const char *name;
    QString fileName;
    qsizetype fileSize;
    // Only the fields at the front; HeaderData fills the rest of the 128 bytes with zeros.
    QByteArray expectedStart;
};

class YmodemHeader : public YmodemUpload, public testing::WithParamInterface<HeaderCase> { };

TEST_P(YmodemHeader, HoldsNameAndSizeAndIsSentFirst)
{
    const HeaderCase &c = GetParam();
    Connect();
    EXPECT_TRUE(Upload(Firmware(c.fileSize), c.fileName));
    ASSERT_FALSE(Sent().isEmpty());
    // Comparing the whole frame also covers the start byte, number, complement and CRC.
    EXPECT_EQ(Frames(Sent()).front(), Frame(SOH, 0, HeaderData(c.expectedStart)));
    EXPECT_EQ(Receiver([](const YmodemReceiver &robot) { return robot.DeclaredSize(); }), c.fileSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, YmodemHeader,
    testing::Values(HeaderCase { "Plain", "fw.bin", 1000, NameAndSize("fw.bin", "1000") },
        HeaderCase { "NameEndsAtNul", QString::fromLatin1("fw.bin\0old.bin", 14), 1000,
            NameAndSize("fw.bin", "1000") },
        HeaderCase { "OneByteACharacterUpToU00FF", QString::fromUtf8("\xC3\xBF\xC3\xA9w.bin"), 7,
            NameAndSize("\xFF\xE9w.bin", "7") },
        HeaderCase { "EmptyFile", "fw.bin", 0, NameAndSize("fw.bin", "0") }),
    [](const testing::TestParamInfo<HeaderCase> &info) { return info.param.name; });

struct BlocksCase {
    const char *name;
    qsizetype fileSize;
    // The file size divided by 1024 and rounded up: 1025 gives 2, and 0 gives 0.
    int blocks;
};

class YmodemBlocks : public YmodemUpload, public testing::WithParamInterface<BlocksCase> { };

TEST_P(YmodemBlocks, FileGoesInZeroFilledBlocksThenEotAndClosingBlock)
{
    const BlocksCase &c = GetParam();
    Connect();
    const QByteArray content = Firmware(c.fileSize);
    EXPECT_TRUE(Upload(content));

    const QList<QByteArray> frames = Frames(Sent());
    // The header is taken from what was sent, since the header tests check it. value(0) gives an
    // empty array if nothing was sent, so the comparison fails instead of reading out of range.
    QList<QByteArray> expected { frames.value(0) };
    // For 1025 bytes this adds 2048 - 1025 = 1023 zeros; whole blocks get none.
    const QByteArray filled = content + Zeros(c.blocks * qsizetype { 1024 } - c.fileSize);
    for (int block = 0; block < c.blocks; ++block)
        expected << Frame(STX, block + 1, filled.mid(block * qsizetype { 1024 }, 1024));
    expected << QByteArray(1, EOT) << Frame(STX, 0, Zeros(1024));
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(Receiver([](const YmodemReceiver &robot) { return robot.Finished(); }));
    EXPECT_EQ(Receiver([](const YmodemReceiver &robot) { return robot.ReceivedData(); }), filled);
}

INSTANTIATE_TEST_SUITE_P(Cases, YmodemBlocks,
    testing::Values(BlocksCase { "TwoWholeBlocks", 2048, 2 }, BlocksCase { "ShortBlock", 1000, 1 },
        BlocksCase { "OneByteOver", 1025, 2 }, BlocksCase { "Empty", 0, 0 }),
    [](const testing::TestParamInfo<BlocksCase> &info) { return info.param.name; });

TEST_F(YmodemUpload, BlockNumbersWrapAndProgressRisesTo100)
{
    Connect();
    // More than 255 blocks, so the one-byte number wraps: block 256 carries 0 with complement 255,
    // and block 300 carries 44 with complement 211.
    const QByteArray content = Firmware(qsizetype { 300 } * 1024);
    EXPECT_TRUE(Upload(content));

    const QList<QByteArray> frames = Frames(Sent());
    // The header, 300 data blocks, then EOT and the closing block.
    ASSERT_EQ(frames.size(), 1 + 300 + 2);
    for (int block = 1; block <= 300; ++block) {
        const QByteArray &frame = frames[block];
        // Without the cast, numbers above 127 would compare as negative where char is signed.
        ASSERT_EQ(static_cast<uint8_t>(frame[1]), block % 256) << "block " << block;
        ASSERT_EQ(static_cast<uint8_t>(frame[2]), 255 - block % 256) << "block " << block;
    }
    EXPECT_EQ(Receiver([](const YmodemReceiver &robot) { return robot.ReceivedData(); }), content);

    ASSERT_EQ(line->dialogs->progressDialogs.size(), 1);
    const FakeDialogs::Progress &progress = *line->dialogs->progressDialogs.front();
    EXPECT_EQ(progress.title, "Uploading Firmware");
    EXPECT_TRUE(progress.cancelText.isEmpty());
    // One report at the start and one for each data block; the header, EOT and closing block add
    // none.
    ASSERT_EQ(progress.percentages.size(), 1 + 300);
    EXPECT_EQ(progress.percentages.front(), 0);
    EXPECT_EQ(progress.percentages.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.percentages.begin(), progress.percentages.end()));
}

// A file of three data blocks whose block at `place` (0 the header, 4 the closing block) the robot
// refuses `refusals` times before it takes it.
struct RefusalCase {
    const char *name;
    int place;
    int refusals;
    bool result;
};

class YmodemRefusal : public YmodemUpload, public testing::WithParamInterface<RefusalCase> { };

TEST_P(YmodemRefusal, RefusedBlockIsWrittenAgainUpToTheLimit)
{
    const RefusalCase &c = GetParam();
    Connect(RobotFaults { .RefuseBlock = c.place, .RefuseBlockTimes = c.refusals });
    // The third block holds 2500 - 2048 = 452 bytes of the image and 572 zeros.
    const QByteArray image = Firmware(2500);
    EXPECT_EQ(Upload(image, QStringLiteral("wexa-fw.bin")), c.result);

    // Blocks before the refused one are sent once, so its first copy sits at its plain index even
    // when more copies follow.
    const QList<QByteArray> frames = Frames(Sent());
    // EOT comes between the last data block and the closing block.
    const QByteArray refused = frames.value(c.place == 4 ? 5 : c.place);
    // Two refusals mean three writes and four mean five; a fifth refusal brings no sixth write.
    EXPECT_EQ(frames.count(refused), std::min(c.refusals + 1, 5));
    // The receiver knows the file name unless the header itself was refused to the end.
    const bool headerTaken = c.place != 0 || c.result;
    EXPECT_EQ(Receiver([](const YmodemReceiver &robot) { return robot.FileName(); }),
        headerTaken ? "wexa-fw.bin" : "");
    EXPECT_EQ(Receiver([](const YmodemReceiver &robot) { return robot.Finished(); }), c.result);
    if (c.result) {
        EXPECT_EQ(Receiver([](const YmodemReceiver &robot) { return robot.ReceivedData(); }),
            image + Zeros(3 * qsizetype { 1024 } - image.size()));
    } else {
        EXPECT_EQ(frames.back(), refused) << "a refused block ends the upload at once";
    }
}

// Four and five refusals lie on either side of the limit, which is the same for header, data and
// closing blocks.
INSTANTIATE_TEST_SUITE_P(Cases, YmodemRefusal,
    testing::Values(RefusalCase { "DataBlockTwice", 2, 2, true },
        RefusalCase { "HeaderFourTimes", 0, 4, true }, RefusalCase { "HeaderFiveTimes", 0, 5, false },
        RefusalCase { "DataBlockFiveTimes", 2, 5, false },
        RefusalCase { "ClosingBlockFourTimes", 4, 4, true },
        RefusalCase { "ClosingBlockFiveTimes", 4, 5, false }),
    [](const testing::TestParamInfo<RefusalCase> &info) { return info.param.name; });

// What the robot sends before its "C": other bytes where a quiet line calls for "C", or a stale answer
// still on the line when the upload starts.
struct LineCase {
    const char *name;
    // Each byte takes the place of one "C" and so uses up one read of the first wait.
    QByteArray otherBytes;
    bool staleAnswer;
    bool result;
};

class YmodemLine : public YmodemUpload, public testing::WithParamInterface<LineCase> { };

TEST_P(YmodemLine, HeaderStartsOnlyAfterTheRobotsC)
{
    const LineCase &c = GetParam();
    // The read request goes out ahead of the bootloader command, so its answer is what lies on the
    // line when the upload begins.
    Connect(RobotFaults { .OtherBytesBeforeReady = c.otherBytes },
        c.staleAnswer ? DataOverhead::WrapDataOverHead(false, MessageType::Sensor_Data) : QByteArray());
    EXPECT_EQ(Upload(Firmware(1000)), c.result);
    EXPECT_EQ(!Sent().isEmpty(), c.result) << "nothing is sent before the robot is ready";
}

// With "abcd" the fifth read brings the "C"; with "abcde" all five reads are spent on other bytes.
INSTANTIATE_TEST_SUITE_P(Cases, YmodemLine,
    testing::Values(LineCase { "CAsFifthRead", "abcd", false, true },
        LineCase { "NoCInFiveReads", "abcde", false, false },
        LineCase { "StaleAnswerIsDrained", {}, true, true }),
    [](const testing::TestParamInfo<LineCase> &info) { return info.param.name; });

struct SilenceCase {
    const char *name;
    RobotFaults faults;
    // What reaches the robot before the upload gives up: 133 for a header, 1029 for a data or
    // closing block, 1 for EOT.
    qsizetype bytesSent;
};

class YmodemSilence : public YmodemUpload, public testing::WithParamInterface<SilenceCase> { };

TEST_P(YmodemSilence, SilentRobotFailsTheUpload)
{
    const SilenceCase &c = GetParam();
    Connect(c.faults);
    EXPECT_THAT([this] { Upload(Firmware(2048)); },
        ThrowsMessage<std::runtime_error>(StrEq("Device is not responding")));
    EXPECT_EQ(Sent().size(), c.bytesSent);
    EXPECT_TRUE(line->dialogs->toasts().isEmpty()) << "the caller reports it";
}

// SilentAfterHeader has the same byte count as silence at block 0, because no data is sent until a
// second "C" follows the header's ACK. In the last case the closing block counts as 3, after two
// data blocks.
INSTANTIATE_TEST_SUITE_P(Cases, YmodemSilence,
    testing::Values(SilenceCase { "FromTheStart", RobotFaults { .Silent = true }, 0 },
        SilenceCase { "AtTheHeadersAnswer", RobotFaults { .SilentFromBlock = 0 }, 133 },
        SilenceCase { "AtTheSecondWaitForC", RobotFaults { .SilentAfterHeader = true }, 133 },
        SilenceCase { "FromTheFirstDataBlock", RobotFaults { .SilentFromBlock = 1 }, 133 + 1029 },
        // After the two data blocks of the 2048-byte file and EOT.
        SilenceCase { "AtTheClosingBlock", RobotFaults { .SilentFromBlock = 3 }, 133 + 2 * 1029 + 1 + 1029 }),
    [](const testing::TestParamInfo<SilenceCase> &info) { return info.param.name; });

TEST_F(YmodemUpload, WriteThatFailsMidwayEndsTheUploadAtOnce)
{
    Connect();
    // Picks out the frame of data block 2 by its length, start byte and number, so the header and
    // block 1 still get through.
    const auto failing = std::make_shared<FailingWriteLink>(line->link,
        [](const QByteArray &bytes) { return bytes.size() == 1029 && bytes[0] == STX && bytes[1] == 2; });
    // Registered after Connect, so the robot enters update mode over the plain link and only the
    // upload meets the failing one.
    ServiceRegistry::Register<IBluetooth>(failing);
    const QByteArray content = Firmware(3000);
    EXPECT_THAT(
        [&] { Upload(content); }, ThrowsMessage<std::runtime_error>(StrEq("Device is not responding")));
    EXPECT_TRUE(failing->Failed());
    EXPECT_EQ(failing->ReadsAfterTheFailedWrite(), 0) << "no answer is awaited after a failed write";
    const QList<QByteArray> frames = Frames(Sent());
    // Block 2 is missing and nothing follows it, though 3000 bytes would need three blocks.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[1], Frame(STX, 1, content.first(1024)));
    // A single log entry shows that the failed write was not tried again.
    EXPECT_EQ(ApplicationLog::Count("The serial port is not open."), 1);
}

TEST_F(YmodemUpload, FileNameThatFillsTheHeaderExactlyIsSent)
{
    // 122 name bytes, NUL, the four digits of 1000 and NUL fill the 128 bytes.
    Connect();
    const QString name = QString(122, QLatin1Char('n'));
    EXPECT_TRUE(Upload(Firmware(1000), name));
    EXPECT_EQ(Receiver([](const YmodemReceiver &robot) { return robot.FileName(); }), name);
}

TEST_F(YmodemUpload, FileNameTooLongForTheHeaderFailsBeforeAnythingIsSent)
{
    Connect();
    // One byte more than fits: 123 + 1 + 4 + 1 = 129. The error is a std::length_error, not the
    // std::runtime_error of a robot that does not respond.
    EXPECT_THAT([this] { Upload(Firmware(1000), QString(123, QLatin1Char('n'))); },
        ThrowsMessage<std::length_error>(HasSubstr("is too long for the firmware upload")));
    EXPECT_TRUE(Sent().isEmpty());
    // The name is checked before the progress dialog is created.
    EXPECT_TRUE(line->dialogs->progressDialogs.isEmpty());
}

// The low byte alone of a wider character would name another file, or end the name at a zero byte
// and give the size field the rest.
TEST_F(YmodemUpload, FileNameWithACharacterBeyondU00FFFailsBeforeAnythingIsSent)
{
    Connect();
    for (const QString &name : { QString::fromUtf8("fw\xC4\x80.bin"), QString::fromUtf8("\xC6\x92w.bin"),
             QString::fromUtf8("fw-\xE2\x82\xAC.bin") }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THAT([&] { Upload(Firmware(1000), name); },
            ThrowsMessage<std::invalid_argument>(HasSubstr("cannot be sent to the robot")));
        EXPECT_TRUE(Sent().isEmpty());
        EXPECT_TRUE(line->dialogs->progressDialogs.isEmpty());
    }
}

TEST_F(YmodemUpload, UnreadableFileFailsTheUpload)
{
    Connect();
    file->setData(Firmware(1000)); // never opened
    // Calls UploadFile directly, because the Upload helper would open the file.
    EXPECT_THAT([this] { Await(Ymodem().UploadFile(file, QStringLiteral("fw.bin"))); },
        ThrowsMessage<std::runtime_error>(HasSubstr("could not be read")));
    // Unlike a name that is too long, this failure comes after the dialog was shown, so it has to
    // be closed again.
    ASSERT_EQ(line->dialogs->progressDialogs.size(), 1);
    EXPECT_FALSE(line->dialogs->progressDialogs.front()->open);
}

// In process: only the double's robot is never quiet without its "C"s piling up (see ReceiverLink).
TEST(YmodemDrain, RobotThatNeverFallsQuietCannotHoldTheDrainForEver)
{
    // A far smaller scale than the fixture's, because on this line the drain never meets quiet and
    // has to run to its limit.
    const ScaledTime shortened(0.001);
    const auto link = std::make_shared<ReceiverLink>();
    link->neverQuiet = true;
    ServiceRegistry::Register<IBluetooth>(link);
    ServiceRegistry::Register<IDialogs>(std::make_shared<FakeDialogs>());
    // There is no RobotLink here, so the services are registered by hand and taken out again, or
    // later tests would find these doubles.
    const auto unregister = qScopeGuard([] {
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IDialogs>();
    });
    // A global, set here so that the result does not depend on what another test left in it.
    GlobalValues::MaxRetries = 5;
    const auto file = std::make_shared<QBuffer>();
    file->setData(Firmware(1000));
    file->open(QIODevice::ReadOnly);
    EXPECT_TRUE(Await(Ymodem().UploadFile(file, QStringLiteral("fw.bin"))));
    // True only if the transfer ran through to an accepted closing block.
    EXPECT_TRUE(link->robot.Finished());
}

} // namespace
