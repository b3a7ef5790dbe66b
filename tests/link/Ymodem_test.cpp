#include "link/Ymodem.h"

#include "link/CancellationToken.h"
#include "link/GlobalValues.h"
#include "link/ServiceRegistry.h"

#include "link/ReceiverLink.h"
#include "link/YmodemFrames.h"
#include "support/Await.h"
#include "support/FakeDialogs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

using namespace YmodemFrames;

QByteArray Firmware(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// How an upload ended: its result, or the text of its error.
struct Outcome {
    std::optional<bool> result;
    std::string error;
};

// Runs the upload to its end: its result, or the text of its error.
Outcome RunToEnd(QCoro::Task<bool> upload)
{
    Outcome outcome;
    try {
        outcome.result = Await(std::move(upload));
    } catch (const std::exception &error) {
        outcome.error = error.what();
    }
    return outcome;
}

class YmodemUpload : public testing::Test {
protected:
    void SetUp() override
    {
        CancellationTokenSource::TimeScale = 0.001;
        GlobalValues::MaxRetries = 5;  // as from start-up
        ServiceRegistry::Register<IBluetooth>(link);
        ServiceRegistry::Register<IDialogs>(dialogs);
    }

    void TearDown() override
    {
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IDialogs>();
        GlobalValues::MaxRetries = maxRetriesBefore;
        CancellationTokenSource::TimeScale = timeScaleBefore;
    }

    Outcome Upload(const QByteArray &content, const QString &name = QStringLiteral("fw.bin"))
    {
        file.setData(content);
        file.open(QIODevice::ReadOnly);
        Outcome outcome = RunToEnd(Ymodem().UploadFile(file, name));
        EXPECT_FALSE(file.isOpen()) << "the upload closes the file however it ends";
        for (const auto &progress : dialogs->progressDialogs)
            EXPECT_FALSE(progress->open) << "the upload closes its dialog however it ends";
        return outcome;
    }

    const int32_t maxRetriesBefore = GlobalValues::MaxRetries;
    const double timeScaleBefore = CancellationTokenSource::TimeScale;
    std::shared_ptr<ReceiverLink> link = std::make_shared<ReceiverLink>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    QBuffer file;
};

struct HeaderCase {
    const char *name;
    QString fileName;
    qsizetype fileSize;
    QByteArray expectedStart;
};

class YmodemHeader : public YmodemUpload, public testing::WithParamInterface<HeaderCase> {};

TEST_P(YmodemHeader, HoldsNameAndSizeAndIsSentFirst)
{
    const HeaderCase &c = GetParam();
    EXPECT_EQ(Upload(Firmware(c.fileSize), c.fileName).result, true);
    ASSERT_FALSE(link->Frames().isEmpty());
    EXPECT_EQ(link->Frames().front(), Frame(SOH, 0, HeaderData(c.expectedStart)));
    EXPECT_EQ(link->robot.DeclaredSize(), c.fileSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YmodemHeader,
    testing::Values(HeaderCase{"Plain", "fw.bin", 1000, QByteArray("fw.bin\0" "1000\0", 12)},
                    HeaderCase{"NameEndsAtNul", QString::fromLatin1("fw.bin\0old.bin", 14), 1000,
                               QByteArray("fw.bin\0" "1000\0", 12)},
                    HeaderCase{"LowByteOfEachCharacter", QString::fromUtf8("\xC6\x92w.bin"), 7,
                               QByteArray("\x92w.bin\0" "7\0", 9)},
                    HeaderCase{"EmptyFile", "fw.bin", 0, QByteArray("fw.bin\0" "0\0", 9)}),
    [](const testing::TestParamInfo<HeaderCase> &info) { return info.param.name; });

struct BlocksCase {
    const char *name;
    qsizetype fileSize;
    int blocks;
};

class YmodemBlocks : public YmodemUpload, public testing::WithParamInterface<BlocksCase> {};

TEST_P(YmodemBlocks, FileGoesInZeroFilledBlocksThenEotAndClosingBlock)
{
    const BlocksCase &c = GetParam();
    const QByteArray content = Firmware(c.fileSize);
    EXPECT_EQ(Upload(content).result, true);

    QList<QByteArray> expected{link->Frames().value(0)};
    const QByteArray filled = content + Zeros(c.blocks * qsizetype{1024} - c.fileSize);
    for (int block = 0; block < c.blocks; ++block)
        expected << Frame(STX, block + 1, filled.mid(block * qsizetype{1024}, 1024));
    expected << QByteArray(1, EOT) << Frame(STX, 0, Zeros(1024));
    EXPECT_EQ(link->Frames(), expected);
    EXPECT_TRUE(link->robot.Finished());
    EXPECT_EQ(link->robot.ReceivedData(), filled);
}

INSTANTIATE_TEST_SUITE_P(Cases, YmodemBlocks,
                         testing::Values(BlocksCase{"TwoWholeBlocks", 2048, 2},
                                         BlocksCase{"ShortBlock", 1000, 1},
                                         BlocksCase{"OneByteOver", 1025, 2},
                                         BlocksCase{"Empty", 0, 0}),
                         [](const testing::TestParamInfo<BlocksCase> &info) { return info.param.name; });

TEST_F(YmodemUpload, BlockNumbersWrapAndProgressRisesTo100)
{
    const QByteArray content = Firmware(qsizetype{300} * 1024);
    EXPECT_EQ(Upload(content).result, true);

    const QList<QByteArray> frames = link->Frames();
    ASSERT_EQ(frames.size(), 1 + 300 + 2);
    for (int block = 1; block <= 300; ++block) {
        const QByteArray &frame = frames[block];
        ASSERT_EQ(static_cast<uint8_t>(frame[1]), block % 256) << "block " << block;
        ASSERT_EQ(static_cast<uint8_t>(frame[2]), 255 - block % 256) << "block " << block;
    }
    EXPECT_EQ(link->robot.ReceivedData(), content);

    ASSERT_EQ(dialogs->progressDialogs.size(), 1);
    const FakeDialogs::Progress &progress = *dialogs->progressDialogs.front();
    EXPECT_EQ(progress.title, "Uploading Firmware");
    EXPECT_TRUE(progress.cancelText.isEmpty());
    ASSERT_EQ(progress.percentages.size(), 1 + 300);
    EXPECT_EQ(progress.percentages.front(), 0);
    EXPECT_EQ(progress.percentages.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.percentages.begin(), progress.percentages.end()));
}

struct RefusalCase {
    const char *name;
    int block;  // 0 the header, 1 the one data block, 2 the closing block
    int refusals;
    bool result;
};

class YmodemRefusal : public YmodemUpload, public testing::WithParamInterface<RefusalCase> {};

TEST_P(YmodemRefusal, RefusedBlockIsWrittenAgainUpToTheLimit)
{
    const RefusalCase &c = GetParam();
    link->robot.RefuseBlock(c.block, c.refusals);
    EXPECT_EQ(Upload(Firmware(1000)).result, c.result);

    const QList<QByteArray> frames = link->Frames();
    // EOT comes between the data block and the closing block.
    const QByteArray refused = frames.value(c.block == 2 ? 3 : c.block);
    EXPECT_EQ(frames.count(refused), std::min(c.refusals + 1, 5));
    EXPECT_EQ(link->robot.Finished(), c.result);
    if (!c.result) {
        EXPECT_EQ(frames.back(), refused) << "a refused block ends the upload at once";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, YmodemRefusal,
                         testing::Values(RefusalCase{"DataBlockTwice", 1, 2, true},
                                         RefusalCase{"HeaderFourTimes", 0, 4, true},
                                         RefusalCase{"HeaderFiveTimes", 0, 5, false},
                                         RefusalCase{"DataBlockFiveTimes", 1, 5, false},
                                         RefusalCase{"ClosingBlockFourTimes", 2, 4, true},
                                         RefusalCase{"ClosingBlockFiveTimes", 2, 5, false}),
                         [](const testing::TestParamInfo<RefusalCase> &info) { return info.param.name; });

struct LineCase {
    const char *name;
    QByteArray stale;
    QByteArray noise;
    bool neverQuiet;
    bool result;
};

class YmodemLine : public YmodemUpload, public testing::WithParamInterface<LineCase> {};

TEST_P(YmodemLine, HeaderStartsOnlyAfterTheRobotsC)
{
    const LineCase &c = GetParam();
    link->pending = c.stale;
    link->noise = c.noise;
    link->neverQuiet = c.neverQuiet;
    EXPECT_EQ(Upload(Firmware(1000)).result, c.result);
    EXPECT_EQ(!link->toRobot.isEmpty(), c.result) << "nothing is sent before the robot is ready";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YmodemLine,
    testing::Values(LineCase{"CAsFifthRead", {}, "abcd", false, true},
                    LineCase{"NoCInFiveReads", {}, "abcde", false, false},
                    LineCase{"StaleBytesAreDrained", "\x15\x15\x15\x15\x15\x15\x15\x15", {}, false, true},
                    LineCase{"RobotThatNeverStopsSendingC", {}, {}, true, true}),
    [](const testing::TestParamInfo<LineCase> &info) { return info.param.name; });

struct SilenceCase {
    const char *name;
    int answeredWrites;
    qsizetype bytesSent;
};

class YmodemSilence : public YmodemUpload, public testing::WithParamInterface<SilenceCase> {};

TEST_P(YmodemSilence, SilentRobotFailsTheUpload)
{
    const SilenceCase &c = GetParam();
    link->answeredWrites = c.answeredWrites;
    const Outcome outcome = Upload(Firmware(2048));
    EXPECT_FALSE(outcome.result.has_value());
    EXPECT_EQ(outcome.error, "Device is not responding");
    EXPECT_EQ(link->toRobot.size(), c.bytesSent);
    EXPECT_TRUE(dialogs->toasts().isEmpty()) << "the caller reports it";
}

INSTANTIATE_TEST_SUITE_P(Cases, YmodemSilence,
                         testing::Values(SilenceCase{"FromTheStart", 0, 0},
                                         SilenceCase{"AfterTheHeader", 1, 133 + 1029}),
                         [](const testing::TestParamInfo<SilenceCase> &info) { return info.param.name; });

TEST_F(YmodemUpload, FileNameThatFillsTheHeaderExactlyIsSent)
{
    // 122 name bytes, NUL, the four digits of 1000 and NUL fill the 128 bytes.
    const QString name = QString(122, QLatin1Char('n'));
    EXPECT_EQ(Upload(Firmware(1000), name).result, true);
    EXPECT_EQ(link->robot.FileName(), name);
}

TEST_F(YmodemUpload, FileNameTooLongForTheHeaderFailsBeforeAnythingIsSent)
{
    const Outcome outcome = Upload(Firmware(1000), QString(123, QLatin1Char('n')));
    EXPECT_FALSE(outcome.result.has_value());
    EXPECT_NE(outcome.error.find("too long"), std::string::npos) << outcome.error;
    EXPECT_TRUE(link->toRobot.isEmpty());
    EXPECT_TRUE(dialogs->progressDialogs.isEmpty());
}

TEST_F(YmodemUpload, UnreadableFileFailsTheUpload)
{
    file.setData(Firmware(1000));  // never opened
    const Outcome outcome = RunToEnd(Ymodem().UploadFile(file, QStringLiteral("fw.bin")));
    EXPECT_NE(outcome.error.find("could not be read"), std::string::npos) << outcome.error;
    ASSERT_EQ(dialogs->progressDialogs.size(), 1);
    EXPECT_FALSE(dialogs->progressDialogs.front()->open);
}

}  // namespace
