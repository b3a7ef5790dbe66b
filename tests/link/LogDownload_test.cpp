/*
 * Runs BluetoothCommunication::ReadLogData against a simulated robot on a pseudo-terminal and
 * checks the bytes it returns, the progress dialog and the application log. The result carries one
 * extra byte behind the log data: 1 for a download counted as complete, 0 for a partial one. It is
 * empty when the download ends before the start command has got through. Each download test builds
 * its RobotOptions and a RobotLink, which registers the services the download looks up, and then
 * awaits the download. Two tests register a substitute IBluetooth after that, and the last tests
 * call the percentage rounding and the receive drain directly.
 */
#include "ApplicationLog.h"
#include "FailingWriteLink.h"
#include "RobotLink.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/ReceiveDrain.h"
#include "support/Await.h"
#include "support/ScaledTime.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

QByteArray startDownload()
{
    // ReadLogData sends this packet as its second write, after the device-configuration request
    // has been answered.
    return DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::StartDownload);
}

// A robot of firmware below 7 whose 261 records of 31 bytes fill 8091 of its two announced pages.
RobotOptions twoPageRobot()
{
    RobotOptions options;
    options.FirmwareVersion = 6;
    options.LogRecords = 261;
    options.BytesPerSecond = 92160;
    return options;
}

// As the evaluate page downloads: every request of the download is sent once.
QByteArray download(RobotLink &)
{
    // The RobotLink must exist before this line: its constructor sets MaxRetries to 5, which would
    // overwrite the 1, and registers the link and dialogs the download needs. With a single
    // attempt, tests can count received packets exactly.
    GlobalValues::MaxRetries = 1;
    return Await(BluetoothCommunication::ReadLogData(startDownload(), CancellationTokenSource()));
}

class LogDownload : public testing::Test {
protected:
    // The log outlives a single test, so lines left by an earlier one would spoil the exact counts
    // below.
    void SetUp() override { ApplicationLog::Clear(); }
};

TEST_F(LogDownload, NearlyCompleteDownloadEndsWithOne)
{
    // The line breaks off where the records end: the erased rest of the second page never comes.
    RobotOptions options = twoPageRobot();
    // 8091 of 8192 bytes leaves 101 missing, and the download still counts as complete.
    options.Faults.CutStreamAtByte = 8091;
    RobotLink link(options);
    const QByteArray stream
        = link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Stream(); });

    const QByteArray result = download(link);

    EXPECT_EQ(result.size(), 8092);
    // The completeness byte has to be chopped off before the data can be compared with the robot's
    // stream.
    EXPECT_EQ(result.chopped(1), stream.first(8091));
    EXPECT_EQ(result.back(), '\1');
    ASSERT_EQ(link.dialogs->progressDialogs.size(), 1);
    const FakeDialogs::Progress &dialog = *link.dialogs->progressDialogs.first();
    EXPECT_EQ(dialog.title, "Downloading Sensor Data");
    EXPECT_EQ(dialog.cancelText, "Cancel Download");
    EXPECT_FALSE(dialog.open);
    EXPECT_EQ(dialog.percentages.first(), 0);
    // 8091 of 8192 is 98.77 percent, rounded to 99, so a download can count as complete without
    // the dialog reaching 100.
    EXPECT_EQ(dialog.percentages.last(), 99);
    EXPECT_TRUE(std::is_sorted(dialog.percentages.begin(), dialog.percentages.end()));
    EXPECT_EQ(ApplicationLog::Count("Downloaded 8091 of estimated 8192 bytes."), 1);
}

TEST_F(LogDownload, StreamThatBreaksOffEndsWithZero)
{
    RobotOptions options = twoPageRobot();
    // 7000 of 8192 bytes is about 85 percent. What came is kept, but the byte behind it marks it
    // as partial.
    options.Faults.CutStreamAtByte = 7000;
    RobotLink link(options);
    const QByteArray result = download(link);
    EXPECT_EQ(result.size(), 7001);
    EXPECT_EQ(result.back(), '\0');
    EXPECT_EQ(ApplicationLog::Count("Downloaded 7000 of estimated 8192 bytes."), 1);
}

TEST_F(LogDownload, CancelStopsAfterTheChunkInProgress)
{
    RobotOptions options = twoPageRobot();
    // 2000 records of 31 bytes are 62000 bytes, over five seconds at 11520 bytes a second, so the
    // stream is still running when the third chunk arrives.
    options.LogRecords = 2000;
    options.BytesPerSecond = 11520;
    RobotLink link(options);
    // The percentage of 0, then one for each chunk: cancel once the third chunk is in.
    link.dialogs->onProgress = [](FakeDialogs::Progress &dialog) {
        if (dialog.percentages.size() == 4)
            dialog.onCancel();
    };
    const QByteArray result = download(link);
    const FakeDialogs::Progress &dialog = *link.dialogs->progressDialogs.first();
    // The list did not grow after the cancel, so no fourth chunk was reported. The chunk in
    // progress is kept in the result.
    EXPECT_EQ(dialog.percentages.size(), 4);
    EXPECT_EQ(result.back(), '\0');
    EXPECT_LT(result.size(), 2000 * 31 / 2);
    // The estimate is the announced page count times 4096. It is asked of the robot because 2000
    // records no longer fit the two pages of twoPageRobot.
    const int expected = 4096
        * link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().MemoryPages(); });
    EXPECT_EQ(
        ApplicationLog::Count(
            QStringLiteral("Downloaded %1 of estimated %2 bytes.").arg(result.size() - 1).arg(expected)),
        1);
}

TEST_F(LogDownload, SilentRobotGivesNothingAndNoChunkIsRead)
{
    RobotOptions options = twoPageRobot();
    options.Faults.Silent = true;
    RobotLink link(options);
    EXPECT_TRUE(download(link).isEmpty());
    const QList<QByteArray> received = link.ReceivedPackets();
    ASSERT_EQ(received.size(), 1);
    // The one packet is the device-configuration request, with type byte 0x00. Without an answer
    // to it, the start command is not sent.
    EXPECT_EQ(static_cast<uint8_t>(received.first()[1]), 0x00);
    EXPECT_TRUE(link.dialogs->progressDialogs.first()->percentages.isEmpty());
    EXPECT_FALSE(link.dialogs->progressDialogs.first()->open);
    EXPECT_EQ(ApplicationLog::Count("Downloaded"), 0);
}

TEST_F(LogDownload, DeviceConfigurationThatDoesNotDecodeGivesNothing)
{
    RobotOptions options = twoPageRobot();
    // The robot does answer here, but the answer fails to decode. One received packet shows that
    // the request is not repeated and the start command is not sent.
    options.Faults.CorruptCrc = true;
    RobotLink link(options);
    EXPECT_TRUE(download(link).isEmpty());
    EXPECT_EQ(link.ReceivedPackets().size(), 1);
    EXPECT_EQ(
        ApplicationLog::Count("std::runtime_error: The answer to the device-configuration request is not a "
                              "device configuration."),
        1);
}

TEST_F(LogDownload, DownloadThatFailsMidwayEndsWithZero)
{
    // A robot that announces no memory at all makes the first percentage a division by zero.
    RobotOptions options = twoPageRobot();
    options.Faults.AnnouncedMemoryPages = 0;
    RobotLink link(options);
    const QByteArray result = download(link);
    ASSERT_FALSE(result.isEmpty());
    EXPECT_EQ(result.back(), '\0');
    const QByteArray stream
        = link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Stream(); });
    // Whatever arrived before the exception is kept as an unaltered beginning of the stream. The
    // check also holds when the completeness byte is all there is.
    EXPECT_TRUE(stream.startsWith(result.chopped(1)));
    EXPECT_EQ(ApplicationLog::Count("std::domain_error: Attempted to divide by zero."), 1);
    EXPECT_EQ(ApplicationLog::Count("Downloaded"), 0);
    EXPECT_FALSE(link.dialogs->progressDialogs.first()->open);
}

TEST_F(LogDownload, FailedWriteOfTheStartCommandEndsTheDownloadAtOnce)
{
    RobotLink link(twoPageRobot());
    // The device-configuration request is the first write, the start-download command the second.
    const auto failing = std::make_shared<FailingWriteLink>(
        link.link, [writes = 0](const QByteArray &) mutable { return ++writes == 2; });
    // This has to follow the construction of RobotLink, which registers its own link under the
    // same interface; the download then finds the failing one. The robot behind it still answers
    // the first write.
    ServiceRegistry::Register<IBluetooth>(failing);
    EXPECT_TRUE(download(link).isEmpty());
    EXPECT_EQ(failing->ReadsAfterTheFailedWrite(), 0) << "no chunk is awaited after a failed write";
    EXPECT_EQ(link.ReceivedPackets().size(), 1);
    EXPECT_EQ(
        ApplicationLog::Count("std::runtime_error: The start-download command could not be written."), 1);
    EXPECT_EQ(ApplicationLog::Count("Downloaded"), 0);
    EXPECT_FALSE(link.dialogs->progressDialogs.first()->open);
}

// A robot that never stops sending: after its real device configuration, a mebibyte at a time.
class EndlessStreamLink : public FailingWriteLink {
public:
    // The predicate fails no write, so the device-configuration exchange reaches the real robot
    // and the estimate stays at its two pages, 8192 bytes.
    explicit EndlessStreamLink(std::shared_ptr<IBluetooth> robot)
        : FailingWriteLink(std::move(robot), [](const QByteArray &) { return false; })
    {
    }
    int chunks = 0;
    QCoro::Task<QByteArray> DownloadLogData() override
    {
        ++chunks;
        co_return QByteArray(1 << 20, '\x55');
    }
};

TEST_F(LogDownload, AStreamWithoutEndStopsAtTheLargestLogARobotCanHold)
{
    // The limit is 268431360 bytes, which is 65535 pages of 4096. After 255 chunks of 1048576
    // bytes the total is 267386880, still below it; the 256th brings 268435456, and the 4096 bytes
    // beyond the limit are cut off.
    RobotLink link(twoPageRobot());
    const auto endless = std::make_shared<EndlessStreamLink>(link.link);
    ServiceRegistry::Register<IBluetooth>(endless);
    GlobalValues::MaxRetries = 1;
    // Held in a variable, unlike in download(), because the test checks afterwards that the
    // download itself cancelled it.
    CancellationTokenSource source;
    const QByteArray result = Await(BluetoothCommunication::ReadLogData(startDownload(), source));

    ASSERT_EQ(result.size(), BluetoothCommunication::LargestLogInBytes + 1);
    EXPECT_EQ(result.back(), '\0') << "kept as a partial download";
    EXPECT_EQ(endless->chunks, 256);
    EXPECT_TRUE(source.IsCancellationRequested()) << "so that the robot is told to stop";
    EXPECT_EQ(ApplicationLog::Count("Downloaded 268431360 of estimated 8192 bytes."), 1);
    EXPECT_EQ(ApplicationLog::Count("Download stopped at 268431360 bytes, more than a robot can hold."), 1);
    // The percentage is taken from the trimmed size and is not capped at 100: 268431360 / 8192 is
    // 32767.5, times 100.
    EXPECT_EQ(link.dialogs->progressDialogs.first()->percentages.last(), 3276750);
}

TEST_F(LogDownload, StaleBytesAreDrainedBeforeTheRequest)
{
    RobotLink link(twoPageRobot());
    // An answer nobody waited for is still on the line when the download starts.
    Await(link.link->WriteAsync(DataOverhead::WrapDataOverHead(false, MessageType::Sensor_Data)));
    const QByteArray result = download(link);
    // Both full pages, 8192 bytes, plus the completeness byte. A stale answer left on the line
    // would have been read in place of the device configuration.
    EXPECT_EQ(result.size(), 8193);
    EXPECT_EQ(result.back(), '\1');
}

struct WholePagesCase {
    const char *name;
    uint16_t firmwareVersion;
    int records;
    int pages;
};

void PrintTo(const WholePagesCase &c, std::ostream *os)
{
    *os << c.name;
}

class WholePages : public testing::TestWithParam<WholePagesCase> {
protected:
    void SetUp() override { ApplicationLog::Clear(); }
};

// A robot streams every page it announces, the unwritten rest of the last as erased flash, so
// that downloading all of it counts as complete and decodes to its records alone.
TEST_P(WholePages, DownloadOfTheWholeMemoryIsComplete)
{
    RobotOptions options;
    options.FirmwareVersion = GetParam().firmwareVersion;
    options.LogRecords = GetParam().records;
    options.BytesPerSecond = 0;
    RobotLink link(options);
    const int packetLength
        = link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().PacketLength(); });
    const qsizetype announced = qsizetype(GetParam().pages) * SensorLog::PageSize;

    const QByteArray result = download(link);

    ASSERT_EQ(result.size(), announced + 1);
    EXPECT_EQ(result.back(), '\1');
    // Without the completeness byte and the records, the erased rest remains. For 132 records of
    // 31 bytes that is 4096 - 4092 = 4 bytes; for an empty memory it is the whole page.
    const QByteArray erased = result.chopped(1).sliced(qsizetype(GetParam().records) * packetLength);
    EXPECT_EQ(erased, QByteArray(erased.size(), SensorLog::ErasedByte));
    EXPECT_EQ(
        ApplicationLog::Count(QStringLiteral("Downloaded %1 of estimated %1 bytes.").arg(announced)), 1);
    // Erased flash holds no packet: the records decode as they would without it.
    const auto decodedCount = [&](QByteArrayView bytes) {
        DataOverhead decoder;
        // Logs of firmware below 7 have a decoder of their own. The full result is passed in with
        // its completeness byte, so that byte must not yield a record either.
        return GetParam().firmwareVersion < 7 ? decoder.UnWrapLogData(bytes).size()
                                              : decoder.UnWrapLogData2(bytes).size();
    };
    EXPECT_EQ(decodedCount(result), decodedCount(result.first(result.size() - 1 - erased.size())));
}

// Tests are named by index because the case names contain spaces, which GoogleTest does not accept
// in test names; PrintTo still shows the readable name.
INSTANTIATE_TEST_SUITE_P(Robots, WholePages,
    testing::Values(
        WholePagesCase { "the default robot", RobotOptions().FirmwareVersion, RobotOptions().LogRecords, 2 },
        WholePagesCase { "records that end just short of a page", 6, 132, 1 },
        WholePagesCase { "records that fill a page and spill into the next", 93, 142, 2 },
        WholePagesCase { "an empty memory", 93, 0, 1 }),
    [](const testing::TestParamInfo<WholePagesCase> &info) { return std::to_string(info.index); });

struct PercentageCase {
    int64_t received;
    int64_t expected;
    int percentage;
};

void PrintTo(const PercentageCase &c, std::ostream *os)
{
    *os << c.received << " of " << c.expected;
}

class DownloadPercentage : public testing::TestWithParam<PercentageCase> { };

TEST_P(DownloadPercentage, RoundsHalvesToEven)
{
    EXPECT_EQ(BluetoothCommunication::DownloadPercentage(GetParam().received, GetParam().expected),
        GetParam().percentage);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadPercentage,
    testing::Values(PercentageCase { 261, 8192, 3 }, PercentageCase { 522, 8192, 6 },
        PercentageCase { 783, 8192, 10 }, PercentageCase { 8091, 8192, 99 }, PercentageCase { 512, 4096, 12 },
        PercentageCase { 1536, 4096, 38 }, PercentageCase { 2048, 4096, 50 }, PercentageCase { 0, 4096, 0 },
        PercentageCase { 12288, 4096, 300 }, PercentageCase { 3000000000, 4096, 73242188 }));

TEST(ReceiveDrainBound, ChatteringRobotCannotHoldTheDrainForEver)
{
    RobotOptions options;
    options.LogRecords = 4000; // 116 000 bytes: ten seconds at the line rate
    RobotLink link(options);
    Await(link.link->WriteAsync(startDownload()));
    // Shortens the time limits to a fifth while it is in scope, so the drain reaches its bound
    // well before the ten seconds of streaming are over.
    const ScaledTime shortened(0.2);
    const ReceiveDrain::Result drained = Await(ReceiveDrain::Drain());
    EXPECT_GT(drained.Bytes, 0);
    EXPECT_EQ(drained.LastChunk.size(), 1);
    // The robot is still sending, so the drain ended at its own bound and not because the line
    // fell quiet.
    EXPECT_TRUE(link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.IsStreaming(); }));
}

} // namespace
