#include "ApplicationLog.h"
#include "RecordingStrip.h"
#include "core/ServiceRegistry.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/GlobalEvent.h"
#include "link/GlobalValues.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/PseudoTerminal.h"
#include "robot-sim/SimulatedRobot.h"
#include "support/Await.h"
#include "support/FakeDialogs.h"
#include "support/QtPrinters.h"
#include "support/ScaledTime.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

// The far end of the link goes away while an operation waits on it: the operation ends at once, the
// port is closed as ClosePort closes it, and the user is told once.
namespace {

// Every time limit of the link four times as long, so that an operation that ran out its limit
// cannot pass for one ended by the loss.
constexpr double LongLimits = 4;
// How soon after the far end went away a waiting operation must have ended: far below every limit.
constexpr qint64 EndsWithinMilliseconds = 1500;

const QString lostToast = QStringLiteral("#DC3545: The connection to the robot was lost. Please reconnect.");

QByteArray startDownload()
{
    return DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::StartDownload);
}

// The platform link registered for the link code, connected to a far end the test takes away.
class LostLink : public testing::Test {
protected:
    LostLink()
    {
        ApplicationLog::Clear();
        ServiceRegistry::Register<IBluetooth>(link);
        ServiceRegistry::Register<IDialogs>(dialogs);
        GlobalValues::MaxRetries = 5;
        GlobalValues::Notifier = &strip;
        subscription = GlobalEvent::LinkLost.add(
            [this](QObject *, const LinkLostEventArgs &args) { reasons << args.Reason; });
    }
    ~LostLink() override
    {
        GlobalEvent::LinkLost.remove(subscription);
        GlobalValues::Notifier = nullptr;
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IDialogs>();
    }

    void ConnectRobot(RobotOptions options)
    {
        robot.emplace(std::move(options));
        connect(robot->PortPath());
    }
    // A far end that reads nothing.
    void ConnectTerminal()
    {
        terminal.emplace();
        connect(terminal->SlavePath());
    }

    void VanishAfter(int milliseconds)
    {
        QTimer::singleShot(milliseconds, [this] { Vanish(); });
    }
    // Closes the pseudo-terminal's master side, as a robot switched off or out of range does.
    void Vanish()
    {
        sinceVanished.start();
        robot.reset();
        terminal.reset();
    }

    // The operation ended by the loss, not by a time limit.
    void ExpectEndedAtOnce() const
    {
        ASSERT_TRUE(sinceVanished.isValid()) << "the operation ended before the far end went away";
        EXPECT_LT(sinceVanished.elapsed(), EndsWithinMilliseconds);
    }

    void ExpectLostOnce()
    {
        ProcessEventsUntil([this] { return !reasons.isEmpty(); });
        EXPECT_FALSE(GlobalValues::IsConnected);
        EXPECT_EQ(GlobalValues::ConnectedDeviceName, "None");
        EXPECT_EQ(strip.name, "None");
        EXPECT_EQ(strip.colour, "#EF7070");
        EXPECT_EQ(reasons.size(), 1);
        EXPECT_EQ(ApplicationLog::Count("The link to WEXA-0042 was lost: "), 1);
        EXPECT_EQ(dialogs->toasts(), QStringList { lostToast });
        EXPECT_FALSE(Await(link->WriteAsync("x"))) << "the port is closed";
        EXPECT_EQ(reasons.size(), 1) << "a closed port is lost only once";
    }

    const ScaledTime longer { LongLimits };
    const std::shared_ptr<BluetoothLinux> link = std::make_shared<BluetoothLinux>();
    const std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    RecordingStrip strip;
    std::optional<SimulatedRobot> robot;
    std::optional<PseudoTerminal> terminal;
    QElapsedTimer sinceVanished;
    QStringList reasons;

private:
    void connect(const QString &path)
    {
        link->OpenSerialPort(path);
        GlobalValues::IsConnected = true;
        GlobalValues::ConnectedDeviceName = QStringLiteral("WEXA-0042");
    }

    LinkEvent<LinkLostEventArgs>::Subscription subscription = 0;
};

RobotOptions silentRobot()
{
    RobotOptions options;
    options.Faults.Silent = true;
    return options;
}

TEST_F(LostLink, PacketReadEndsWhenTheRobotVanishes)
{
    ConnectRobot(silentRobot());
    const CancellationTokenSource limit(5000);
    VanishAfter(100);
    EXPECT_TRUE(Await(link->ReadAsync(limit.Token(), 4)).isEmpty());
    EXPECT_FALSE(limit.IsCancellationRequested()) << "the loss ended the read, not its time limit";
    ExpectLostOnce();
}

TEST_F(LostLink, ExchangeEndsWhenTheRobotVanishes)
{
    ConnectRobot(silentRobot());
    VanishAfter(100);
    EXPECT_TRUE(Await(BluetoothCommunication::SendPacketAndWaitForReply(
                          DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config)))
                    .isEmpty());
    ExpectEndedAtOnce();
    ExpectLostOnce();
}

TEST_F(LostLink, WriteEndsWhenTheFarEndVanishes)
{
    // Nothing reads the far end: the terminal's buffer fills up and the write waits for room.
    ConnectTerminal();
    VanishAfter(100);
    EXPECT_FALSE(Await(link->WriteAsync(QByteArray(qsizetype { 4 } * 1024 * 1024, 'x'))));
    ExpectEndedAtOnce();
    ExpectLostOnce();
}

TEST_F(LostLink, DownloadKeepsWhatCameAndEndsWhenTheRobotVanishes)
{
    RobotOptions options;
    options.FirmwareVersion = 6;
    options.LogRecords = 2000;
    ConnectRobot(options);
    const QByteArray stream
        = robot->WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Stream(); });
    // The percentage of 0, then one for each chunk: the robot goes once the third chunk is in.
    dialogs->onProgress = [this](FakeDialogs::Progress &dialog) {
        if (dialog.percentages.size() == 4)
            Vanish();
    };
    GlobalValues::MaxRetries = 1;
    const QByteArray result
        = Await(BluetoothCommunication::ReadLogData(startDownload(), CancellationTokenSource()));
    ExpectEndedAtOnce();
    ASSERT_GE(result.size(), 2) << "some bytes and the completeness byte";
    EXPECT_EQ(result.back(), '\0');
    EXPECT_TRUE(stream.startsWith(result.chopped(1)));
    EXPECT_LT(result.size(), stream.size() / 2);
    EXPECT_FALSE(dialogs->progressDialogs.first()->open);
    EXPECT_EQ(ApplicationLog::Count(QStringLiteral("Downloaded %1 of estimated").arg(result.size() - 1)), 1);
    ExpectLostOnce();
}

// A socket, as an RFCOMM link is one, whose far end the test closes.
class LostSocket : public testing::Test {
protected:
    LostSocket()
    {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        const auto socket = std::make_shared<QLocalSocket>();
        EXPECT_TRUE(socket->setSocketDescriptor(ends[0]));
        farEnd = ends[1];
        transport.Attach(socket);
        transport.OnLinkLost([this](const QString &reason) { reasons << reason; });
    }
    ~LostSocket() override
    {
        if (farEnd >= 0)
            ::close(farEnd);
    }

    void HangUpAfter(int milliseconds)
    {
        QTimer::singleShot(milliseconds, [this] {
            sinceHangUp.start();
            ::close(std::exchange(farEnd, -1));
        });
    }

    const ScaledTime longer { LongLimits };
    SerialTransport transport;
    int farEnd = -1;
    QElapsedTimer sinceHangUp;
    QStringList reasons;
};

struct SocketCase {
    const char *name;
    // Runs the operation; whether it failed as a lost link makes it fail.
    std::function<bool(SerialTransport &)> fails;
};

void PrintTo(const SocketCase &c, std::ostream *os)
{
    *os << c.name;
}

class LostSocketOperations : public LostSocket, public testing::WithParamInterface<SocketCase> { };

TEST_P(LostSocketOperations, EndAtOnceWhenTheFarEndHangsUp)
{
    HangUpAfter(100);
    EXPECT_TRUE(GetParam().fails(transport));
    ASSERT_TRUE(sinceHangUp.isValid()) << "the operation ended before the far end hung up";
    EXPECT_LT(sinceHangUp.elapsed(), EndsWithinMilliseconds);
    ProcessEventsUntil([this] { return !reasons.isEmpty(); });
    EXPECT_EQ(reasons.size(), 1);
    EXPECT_FALSE(transport.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, LostSocketOperations,
    testing::Values(SocketCase { "PacketRead",
                        [](SerialTransport &link) {
                            const CancellationTokenSource limit(5000);
                            const bool empty = Await(link.ReadAsync(limit.Token(), 4)).isEmpty();
                            return empty && !limit.IsCancellationRequested();
                        } },
        // Nothing reads the far end: the socket's buffers fill up and the write waits for room.
        SocketCase { "Write",
            [](SerialTransport &link) {
                return !Await(link.WriteAsync(QByteArray(qsizetype { 16 } * 1024 * 1024, 'x')));
            } },
        SocketCase {
            "Chunk", [](SerialTransport &link) { return Await(link.DownloadLogData()).isEmpty(); } }),
    [](const auto &info) { return info.param.name; });

} // namespace
