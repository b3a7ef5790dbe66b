/*
 * Sends wrapped packets to a simulated robot and checks both the decoded answer and what the robot
 * itself kept. A request goes from DataOverhead through BluetoothCommunication and comes back as a
 * PayloadRecord, a variant whose held alternative tells the kind of answer. The robot's own state
 * is read through WithFirmware, so a wrong answer and a wrong state show separately. Each test
 * builds its RobotLink before the first exchange, because the send call is not handed a link.
 */
#include "RobotLink.h"
#include "link/BluetoothCommunication.h"
#include "link/CRCUtility.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "support/Await.h"

#include <gtest/gtest.h>

namespace {

// Without a usable answer the result holds std::monostate, which is how the tests below recognise
// a robot that does not reply.
PayloadRecord exchange(const QByteArray &request)
{
    return DataOverhead::UnWrapDataOverHead(
        Await(BluetoothCommunication::SendPacketAndWaitForReply(request)));
}

QByteArray command(const Payloads::Write::DeviceConfig &record)
{
    return DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, record);
}

// Returns plain auto, so a result is copied out even if the callable returns a reference, and
// nothing in the firmware is referred to after the call.
template <class F> auto firmwareOf(RobotLink &link, F &&f)
{
    return link.robot.WithFirmware(std::forward<F>(f));
}

TEST(SimulatedRobot, AnswersAnOperatingConfigurationWriteWithTheNewConfiguration)
{
    RobotLink link;
    Payloads::Read::OperatingConfig wanted;
    wanted.RudderSpeed = 2500;
    wanted.UpperDepth = 300;
    wanted.LowerDepth = 1800;
    wanted.MaxDownRudderAngle = 14000;
    // Of the four flags, the third makes the robot take over the values; the mode test sets only
    // the fourth.
    const PayloadRecord answer = exchange(DataOverhead::WrapDataOverHead(true, MessageType::Operating_Config,
        Payloads::Write::OperatingConfig(wanted, false, false, true, false)));
    const auto *reported = std::get_if<Payloads::Read::OperatingConfig>(&answer);
    ASSERT_NE(reported, nullptr);
    EXPECT_TRUE(reported->Equals(&wanted));
    EXPECT_EQ(firmwareOf(link, [](RobotFirmware &firmware) { return firmware.OperatingConfig().LowerDepth; }),
        1800u);
}

TEST(SimulatedRobot, CanKeepAnotherTimeoutThanTheOneWritten)
{
    RobotOptions options;
    options.Faults.TimeoutAfterWrite = 20000;
    RobotLink link(options);
    Payloads::Read::OperatingConfig wanted;
    wanted.Timeout = 15000;
    wanted.RudderSpeed = 2500;
    const PayloadRecord answer = exchange(DataOverhead::WrapDataOverHead(true, MessageType::Operating_Config,
        Payloads::Write::OperatingConfig(wanted, false, false, true, false)));
    const auto *reported = std::get_if<Payloads::Read::OperatingConfig>(&answer);
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->Timeout, 20000u);
    EXPECT_EQ(reported->RudderSpeed, 2500u) << "the other values are applied";
    // A fresh read tells a stored 20000 from one put only into the answer to the write of 15000.
    const PayloadRecord read = exchange(DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config));
    ASSERT_TRUE(std::holds_alternative<Payloads::Read::OperatingConfig>(read));
    EXPECT_EQ(std::get<Payloads::Read::OperatingConfig>(read).Timeout, 20000u) << "and kept";
}

TEST(SimulatedRobot, ModeWriteChangesTheModeAlone)
{
    RobotLink link;
    Payloads::Read::OperatingConfig wanted;
    wanted.OperationModeCurrent = OperatingMode::PICTURE_MODE;
    // A value that must not get through: with the mode flag alone, the answer still carries the
    // default rudder speed.
    wanted.RudderSpeed = 1;
    const PayloadRecord answer = exchange(DataOverhead::WrapDataOverHead(true, MessageType::Operating_Config,
        Payloads::Write::OperatingConfig(wanted, false, false, false, true)));
    const auto *reported = std::get_if<Payloads::Read::OperatingConfig>(&answer);
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->OperationModeCurrent, OperatingMode::PICTURE_MODE);
    EXPECT_EQ(reported->RudderSpeed, Payloads::Read::OperatingConfig().RudderSpeed);
}

TEST(SimulatedRobot, AnswersSensorAndDeviceReads)
{
    RobotOptions options;
    options.FirmwareVersion = 903;
    options.LogRecords = 300;
    RobotLink link(options);
    const PayloadRecord device = exchange(DataOverhead::WrapDataOverHead(false, MessageType::Device_Config));
    ASSERT_TRUE(std::holds_alternative<Payloads::Read::DeviceConfig>(device));
    EXPECT_EQ(std::get<Payloads::Read::DeviceConfig>(device).SWVersion, "v9.3");
    EXPECT_EQ(std::get<Payloads::Read::DeviceConfig>(device).MemorySensor, 3); // 300 × 29 bytes
    const PayloadRecord sensor = exchange(DataOverhead::WrapDataOverHead(false, MessageType::Sensor_Data));
    ASSERT_TRUE(std::holds_alternative<Payloads::Read::Sensor>(sensor));
    EXPECT_EQ(
        std::get<Payloads::Read::Sensor>(sensor).SensorBattery, RobotFirmware::SensorValues().SensorBattery);
}

TEST(SimulatedRobot, ObeysOnlyCommandsThatCarryTheGuard)
{
    RobotLink link;
    // With one try the unanswered command reaches the robot once, on which the count of exactly 1
    // refusal depends.
    GlobalValues::MaxRetries = 1;
    QByteArray unguarded = command(DeviceCommands::EraseFromEvaluatePage);
    unguarded[4] = 'X';
    // The last byte is the checksum of all bytes before it. It is computed again after the change,
    // or the packet would be wrong in two ways and the refusal would not prove the guard check.
    unguarded.back() = static_cast<char>(CRCUtility::ComputeChecksum(unguarded.chopped(1)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(exchange(unguarded)));
    EXPECT_EQ(firmwareOf(link, [](RobotFirmware &firmware) { return firmware.RefusedCommands(); }), 1);
    EXPECT_EQ(firmwareOf(link, [](RobotFirmware &firmware) { return firmware.Log().Samples().size(); }), 261);

    const PayloadRecord echo = exchange(command(DeviceCommands::EraseFromEvaluatePage));
    ASSERT_TRUE(std::holds_alternative<Payloads::Write::DeviceConfig>(echo));
    EXPECT_TRUE(std::get<Payloads::Write::DeviceConfig>(echo).MemorySensor);
    EXPECT_EQ(firmwareOf(link, [](RobotFirmware &firmware) { return firmware.Log().Samples().size(); }), 0);
    const PayloadRecord device = exchange(DataOverhead::WrapDataOverHead(false, MessageType::Device_Config));
    // An emptied log still reports 1, not 0.
    EXPECT_EQ(std::get<Payloads::Read::DeviceConfig>(device).MemorySensor, 1);
}

TEST(SimulatedRobot, StopDownloadEndsTheStream)
{
    RobotOptions options;
    // Enough records that the stream still runs after the first batch is fetched; a log that ran
    // out by itself would leave nothing to stop.
    options.LogRecords = 2000;
    RobotLink link(options);
    // Written without waiting for a reply, because what follows is the log stream that
    // DownloadLogData collects.
    EXPECT_TRUE(Await(link.link->WriteAsync(command(DeviceCommands::StartDownload))));
    EXPECT_FALSE(Await(link.link->DownloadLogData()).isEmpty());
    EXPECT_TRUE(firmwareOf(link, [](RobotFirmware &firmware) { return firmware.IsStreaming(); }));
    Await(BluetoothCommunication::SendPacketAndWaitForReply(command(DeviceCommands::StopDownload)));
    // The exchange may take a record still streaming for its answer before the robot has read the
    // command, so the stream's end is awaited.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return !firmwareOf(link, [](RobotFirmware &firmware) { return firmware.IsStreaming(); }); }));
}

TEST(SimulatedRobot, BootloaderCommandLeavesPacketsBehind)
{
    RobotLink link;
    GlobalValues::MaxRetries = 1;
    // Must succeed before the read, because the missing answer means something only once the robot
    // has left its normal mode.
    EXPECT_TRUE(link.EnterFirmwareUpdateMode());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        exchange(DataOverhead::WrapDataOverHead(false, MessageType::Device_Config))));
}

} // namespace
