/*
 * Starts two uses of one simulated robot's line before awaiting either, then checks the order in
 * which they end and the order in which the robot received their bytes. The pairs are two
 * exchanges, a log download with an exchange, and a firmware upload with an exchange. A QCoro task
 * runs from its creation to its first suspension, so the order in which the tasks are created is
 * the order in which they ask for the line. Noted writes down each end, so the order of the awaits
 * does not affect the result.
 */
#include "ApplicationLog.h"
#include "RobotLink.h"
#include "YmodemFrames.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/Ymodem.h"
#include "support/Await.h"
#include "support/ScaledTime.h"

#include <QBuffer>
#include <gtest/gtest.h>

// Uses of the line started together take their turns: each gets its own answers, and the robot
// receives the bytes of one before those of the next.
namespace {

QByteArray operatingConfigRead()
{
    return DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config);
}

QByteArray deviceConfigRead()
{
    return DataOverhead::WrapDataOverHead(false, MessageType::Device_Config);
}

QByteArray startDownload()
{
    return DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::StartDownload);
}

// Follows a task and notes its name in `ended`, which outlives it, when it ends.
template <class T> QCoro::Task<T> Noted(QCoro::Task<T> task, QStringList *ended, QString name)
{
    // The task and the name are taken by value because this coroutine outlives the call that made
    // it; references to temporaries would dangle. A task that throws leaves no name.
    T result = co_await std::move(task);
    *ended << name;
    co_return result;
}

struct OverlapCase {
    const char *name;
    RobotFaults faults;
    // How often the robot receives each request, repeats included.
    int sendingsEach;
    bool answered;
};

void PrintTo(const OverlapCase &c, std::ostream *os)
{
    *os << c.name;
}

class TwoExchanges : public testing::TestWithParam<OverlapCase> {
protected:
    // The log is shared by the whole process, and the test counts its messages.
    void SetUp() override { ApplicationLog::Clear(); }
};

TEST_P(TwoExchanges, StartedTogetherEachGetItsOwnAnswerInOrder)
{
    const OverlapCase &c = GetParam();
    RobotOptions options;
    options.Faults = c.faults;
    RobotLink link(options);
    // Both requests are built once, before either exchange starts, so the very same bytes can be
    // looked for among what the robot received.
    const QByteArray first = operatingConfigRead();
    const QByteArray second = deviceConfigRead();
    QStringList ended;

    auto firstAnswer = Noted(BluetoothCommunication::SendPacketAndWaitForReply(first), &ended, "first");
    auto secondAnswer = Noted(BluetoothCommunication::SendPacketAndWaitForReply(second), &ended, "second");
    // The later exchange is awaited first. It still has to end second, which shows that the order
    // comes from the line and not from the awaits.
    const QByteArray secondResult = Await(std::move(secondAnswer));
    const QByteArray firstResult = Await(std::move(firstAnswer));

    EXPECT_EQ(ended, QStringList({ "first", "second" }));
    // All sendings of the first request come before any of the second: with three attempts each,
    // three of one and then three of the other. A repeat does not give up the turn.
    EXPECT_EQ(link.ReceivedPackets(),
        QList<QByteArray>(c.sendingsEach, first) + QList<QByteArray>(c.sendingsEach, second));
    if (c.answered) {
        EXPECT_TRUE(std::holds_alternative<Payloads::Read::OperatingConfig>(
            DataOverhead::UnWrapDataOverHead(firstResult)))
            << firstResult.toHex(' ').constData();
        EXPECT_TRUE(std::holds_alternative<Payloads::Read::DeviceConfig>(
            DataOverhead::UnWrapDataOverHead(secondResult)))
            << secondResult.toHex(' ').constData();
    } else {
        // An exchange that runs out of attempts ends with an empty answer, and the next one still
        // gets its turn.
        EXPECT_TRUE(firstResult.isEmpty());
        EXPECT_TRUE(secondResult.isEmpty());
    }
    // A failed exchange is logged once, not once per attempt: five sendings leave one message.
    EXPECT_EQ(ApplicationLog::Count("Failed to send package of type 0x2"), c.answered ? 0 : 1);
    EXPECT_EQ(ApplicationLog::Count("Failed to send package of type 0x0"), c.answered ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoExchanges,
    testing::Values(OverlapCase { "AnsweredAtOnce", {}, 1, true },
        // Each exchange counts its own attempts: the second starts again at one.
        OverlapCase { "AnsweredAtTheThirdAttempt", RobotFaults { .AnswerAtAttempt = 3 }, 3, true },
        OverlapCase { "SilentRobot", RobotFaults { .Silent = true }, 5, false }),
    [](const auto &info) { return info.param.name; });

// A robot of firmware below 7 whose two announced pages are nearly full.
RobotOptions downloadingRobot()
{
    RobotOptions options;
    options.FirmwareVersion = 6;
    // A limited rate makes the download last, so the other use has to wait while bytes are still
    // coming in.
    options.BytesPerSecond = 92160;
    return options;
}

struct DownloadOrderCase {
    const char *name;
    bool downloadFirst;
};

void PrintTo(const DownloadOrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class DownloadAndExchange : public testing::TestWithParam<DownloadOrderCase> { };

TEST_P(DownloadAndExchange, StartedTogetherTakeTheLineInTurn)
{
    RobotLink link(downloadingRobot());
    GlobalValues::MaxRetries = 1;
    // Taken from the robot before the download, as the bytes it is expected to deliver.
    const QByteArray stream
        = link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Stream(); });
    QStringList ended;

    // A task starts when it is created, so it can't be declared first and started later. The
    // optionals let either one start first while both are awaited in one place below.
    std::optional<QCoro::Task<QByteArray>> download;
    std::optional<QCoro::Task<QByteArray>> exchange;
    const auto startDownloadTask = [&] {
        download.emplace(
            Noted(BluetoothCommunication::ReadLogData(startDownload(), CancellationTokenSource()), &ended,
                "download"));
    };
    const auto startExchange = [&] {
        exchange.emplace(Noted(
            BluetoothCommunication::SendPacketAndWaitForReply(operatingConfigRead()), &ended, "exchange"));
    };
    if (GetParam().downloadFirst) {
        startDownloadTask();
        startExchange();
    } else {
        startExchange();
        startDownloadTask();
    }
    const QByteArray answer = Await(std::move(*exchange));
    const QByteArray downloaded = Await(std::move(*download));

    // The result holds one more byte, of value 1, after the stream. Comparing the whole of it
    // would reveal any byte of the exchange's answer mixed in.
    EXPECT_EQ(downloaded, stream + '\1') << "the exchange's answer is no part of the stream";
    EXPECT_TRUE(
        std::holds_alternative<Payloads::Read::OperatingConfig>(DataOverhead::UnWrapDataOverHead(answer)))
        << answer.toHex(' ').constData();
    // A download sends two packets, a configuration read and then the start command. The
    // exchange's request must not come between them.
    const QList<QByteArray> downloadPackets { deviceConfigRead(), startDownload() };
    const QList<QByteArray> exchangePackets { operatingConfigRead() };
    // Requests are built when they start, so their sequence numbers are not known beforehand: packets
    // are compared by their type and length.
    const auto kinds = [](const QList<QByteArray> &packets) {
        // The byte at index 1 is the packet's type.
        QList<std::pair<char, qsizetype>> kind;
        for (const QByteArray &packet : packets)
            kind << std::pair(packet[1], packet.size());
        return kind;
    };
    EXPECT_EQ(kinds(link.ReceivedPackets()),
        kinds(GetParam().downloadFirst ? downloadPackets + exchangePackets
                                       : exchangePackets + downloadPackets));
    EXPECT_EQ(ended,
        GetParam().downloadFirst ? QStringList({ "download", "exchange" })
                                 : QStringList({ "exchange", "download" }));
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadAndExchange,
    testing::Values(
        DownloadOrderCase { "DownloadFirst", true }, DownloadOrderCase { "ExchangeFirst", false }),
    [](const auto &info) { return info.param.name; });

TEST(UploadAndExchange, ExchangeStartedDuringAnUploadWaitsForItsEnd)
{
    using namespace YmodemFrames;
    const ScaledTime shortened(0.25);
    RobotOptions options;
    options.BytesPerSecond = 0;
    options.ReadyIntervalMilliseconds = 875;
    RobotLink link(options);
    ASSERT_TRUE(link.EnterFirmwareUpdateMode());
    GlobalValues::MaxRetries = 1;
    // Entering the update mode has already sent bytes; this mark cuts them off, so that only the
    // upload and the exchange are compared.
    const qsizetype uploadStart = link.ReceivedBytes().size();
    const auto file = std::make_shared<QBuffer>();
    const QByteArray image(2048, 'f');
    file->setData(image);
    file->open(QIODevice::ReadOnly);
    const QByteArray request = operatingConfigRead();
    QStringList ended;

    Ymodem ymodem;
    auto upload = Noted(ymodem.UploadFile(file, QStringLiteral("fw.bin")), &ended, "upload");
    auto exchange = Noted(BluetoothCommunication::SendPacketAndWaitForReply(request), &ended, "exchange");
    // The answer is not looked at, since only the exchange's place on the line matters here. It
    // can't end before the upload does, although it is awaited first.
    Await(std::move(exchange));
    EXPECT_TRUE(Await(std::move(upload)));

    EXPECT_EQ(ended, QStringList({ "upload", "exchange" }));
    const QByteArray sent = link.ReceivedBytes().mid(uploadStart);
    ASSERT_TRUE(sent.endsWith(request)) << "the request comes after the whole upload";
    // The request is no Ymodem frame, so it is cut off before the rest is split.
    const QList<QByteArray> frames = Frames(sent.chopped(request.size()));
    // The frame that names the file, two blocks of 1024 for the 2048 bytes, then the end of the
    // file and the closing frame.
    ASSERT_EQ(frames.size(), 1 + 2 + 2);
    EXPECT_EQ(frames[1], Frame(STX, 1, image.first(1024)));
    EXPECT_EQ(frames[2], Frame(STX, 2, image.last(1024)));
    EXPECT_EQ(frames[3], QByteArray(1, EOT));
    // A block 0 of zeros names no further file, which ends a Ymodem batch.
    EXPECT_EQ(frames[4], Frame(STX, 0, Zeros(1024)));
    EXPECT_TRUE(
        link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Receiver()->Finished(); }));
}

} // namespace
