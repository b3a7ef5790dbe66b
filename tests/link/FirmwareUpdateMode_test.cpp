/*
 * Puts a simulated robot into firmware-update mode, uploads an image with Ymodem and checks both
 * ends: the result of the upload and what the robot's receiver holds. The cases differ in how
 * often one block is refused, so that the upload goes through, goes through after repeats or gives
 * up.
 */
#include "RobotLink.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/Ymodem.h"
#include "support/Await.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray firmwareImage(int size)
{
    QByteArray image;
    // Gives 3, 10, 17 and so on, wrapping at 256, so neighbouring bytes differ and a lost or
    // shifted one shows.
    for (int at = 0; at < size; ++at)
        image.append(static_cast<char>(at * 7 + 3));
    return image;
}

// A robot sent into firmware-update mode by the bootloader command, then given a firmware file.
struct UpdateCase {
    const char *name;
    int refuseBlock;
    int refuseTimes;
    bool accepted;
};

void PrintTo(const UpdateCase &c, std::ostream *os)
{
    *os << c.name;
}

class FirmwareUpdateMode : public testing::TestWithParam<UpdateCase> { };

TEST_P(FirmwareUpdateMode, ReceivesTheFileThroughItsReceiver)
{
    RobotOptions options;
    options.BytesPerSecond = 0;
    options.ReadyIntervalMilliseconds = 1500;
    options.Faults.RefuseBlock = GetParam().refuseBlock;
    options.Faults.RefuseBlockTimes = GetParam().refuseTimes;
    RobotLink link(options);
    ASSERT_TRUE(Await(link.link->WriteAsync(
        DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::Bootloader))));

    const QByteArray image = firmwareImage(2500);
    QBuffer file;
    file.setData(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Await(Ymodem().UploadFile(file, QStringLiteral("wexa-fw.bin"))), GetParam().accepted);

    // The tuple holds copies, so they can be used after the access to the firmware has ended.
    const auto [finished, name, received] = link.robot.WithFirmware([](RobotFirmware &firmware) {
        const YmodemReceiver &receiver = *firmware.Receiver();
        return std::tuple(receiver.Finished(), receiver.FileName(), receiver.ReceivedData());
    });
    EXPECT_EQ(finished, GetParam().accepted);
    EXPECT_EQ(name, "wexa-fw.bin");
    if (GetParam().accepted) {
        // The 2500 bytes fill three blocks of 1024, and the receiver keeps the 572 zeros that pad
        // the last.
        EXPECT_EQ(received, image + QByteArray(3 * 1024 - image.size(), '\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FirmwareUpdateMode,
    testing::Values(UpdateCase { "EveryBlockAccepted", -1, 0, true },
        UpdateCase { "BlockRefusedTwice", 2, 2, true },
        UpdateCase { "BlockRefusedAsOftenAsTheUploadTries", 2, 5, false }),
    [](const auto &info) { return info.param.name; });

} // namespace
