/*
 * Pins down the bytes of the records sent to the robot: the 16-byte device command and the
 * five-byte manual sensor record. Each ready-made command in DeviceCommands is compared with its
 * full encoding, then single flags, field limits and reading back are checked. Writing and reading
 * are not mirror images, since ReadFromByteArray restores only the flags in the last four bytes.
 */
#include "link/DeviceCommands.h"
#include "link/WriteDeviceConfig.h"
#include "link/WriteSensor.h"

#include <gtest/gtest.h>
#include <stdexcept>

using Payloads::Write::DeviceConfig;

namespace {

// Taken from the record's own constant, so these tests check where the guard stands, not its
// value.
QByteArray guard()
{
    QByteArray bytes;
    for (const uint8_t byte : DeviceConfig::CommandGuard)
        bytes.append(char(byte));
    return bytes;
}

} // namespace

TEST(DeviceCommands, PayloadOfEveryCommand)
{
    // The guard fills bytes 0 to 3 and is compared separately. The two erase commands differ only
    // in bytes 10 and 11, 80 3e against 68 42.
    const struct {
        const char *name = nullptr;
        DeviceConfig command;
        const char *bytes4to15 = nullptr;
    } cases[] = {
        { "bootloader", DeviceCommands::Bootloader, "01 32 14 05 e0 2e 68 42 00 01 10 01" },
        { "erase, connect page", DeviceCommands::EraseFromConnectPage,
            "01 14 14 05 e0 2e 80 3e 00 03 00 01" },
        { "erase, evaluate page", DeviceCommands::EraseFromEvaluatePage,
            "01 14 14 05 e0 2e 68 42 00 03 00 01" },
        { "start download", DeviceCommands::StartDownload, "01 32 14 05 e0 2e 68 42 00 11 00 01" },
        { "stop download", DeviceCommands::StopDownload, "01 14 14 05 e0 2e 68 42 00 01 00 01" },
    };
    for (const auto &c : cases) {
        const QByteArray payload = DeviceConfig::WriteToByteArray(c.command);
        EXPECT_EQ(payload.first(4), guard()) << c.name;
        EXPECT_EQ(payload.sliced(4).toHex(' '), c.bytes4to15) << c.name;
    }
}

TEST(DeviceCommands, EmptyRecordIsTheGuardAndZeros)
{
    EXPECT_EQ(DeviceConfig::WriteToByteArray(DeviceConfig()), guard() + QByteArray(12, '\0'));
}

TEST(DeviceCommands, EveryBitHasItsPlace)
{
    DeviceConfig all;
    all.RTCSync = all.MemoryDiagnosticsDownload = all.MemorySettingsDownload = all.MemorySensorDownload
        = true;
    all.MemoryDiagnostics = all.MemorySettings = all.MemorySensor = all.Logging = true;
    all.InitBattery = all.InitBluetooth = all.InitMotor = all.InitPressure = all.InitImu = all.InitMemory
        = true;
    all.ResetDefault = all.ReadDefault = all.ReadEEPROM = all.SaveEEPROM = true;
    // One clock flag gives 01, seven memory and logging flags 7f, six initialisation flags 3f and
    // four settings flags 0f.
    EXPECT_EQ(DeviceConfig::WriteToByteArray(all).sliced(12).toHex(' '), "01 7f 3f 0f");

    // With everything set, two swapped bits would go unnoticed. Setting one flag in each of two
    // bytes fixes their places: 02 is bit 1 and 04 is bit 2.
    DeviceConfig one;
    one.InitImu = true;
    one.ReadDefault = true;
    EXPECT_EQ(DeviceConfig::WriteToByteArray(one).sliced(12).toHex(' '), "00 00 02 04");
}

TEST(DeviceCommands, ByteFieldAbove255Overflows)
{
    DeviceConfig command = DeviceCommands::StopDownload;
    command.LoggingFreq = 256;
    EXPECT_THROW(DeviceConfig::WriteToByteArray(command), std::overflow_error);
    // Back to the largest value that fits, so the second exception can come only from the battery
    // field.
    command.LoggingFreq = 255;
    command.BatteryLimitHighMSB = 1000;
    EXPECT_THROW(DeviceConfig::WriteToByteArray(command), std::overflow_error);
}

TEST(DeviceCommands, ReadBackTakesOnlyTheClockFlagAndCommandBits)
{
    // The first four bytes are not the command guard, and reading still succeeds: the reader does
    // not check them.
    QByteArray payload = QByteArray::fromHex("FFFFFFFF 01 32 14 05 E0 2E 68 42 01 7F 3F 0F");
    const DeviceConfig all = DeviceConfig::ReadFromByteArray(payload);
    // Bytes 4 to 11 come back as zero because the reader skipped them, while the last four survive
    // unchanged.
    EXPECT_EQ(
        DeviceConfig::WriteToByteArray(all).sliced(4).toHex(' '), "00 00 00 00 00 00 00 00 01 7f 3f 0f");
    EXPECT_EQ(all.BtDownloadFreq + all.BatteryLimitHighMSB, 0u);

    const DeviceConfig bootloader
        = DeviceConfig::ReadFromByteArray(DeviceConfig::WriteToByteArray(DeviceCommands::Bootloader));
    // These three flags are the 01 10 01 that end the bootloader encoding.
    EXPECT_TRUE(bootloader.Logging && bootloader.InitBluetooth && bootloader.SaveEEPROM);
    EXPECT_FALSE(
        bootloader.RTCSync || bootloader.MemorySensor || bootloader.InitMemory || bootloader.ReadEEPROM);

    // One byte short of the full 16 must throw.
    EXPECT_THROW(DeviceConfig::ReadFromByteArray(payload.first(15)), std::out_of_range);
}

TEST(ManualSensorRecord, WritesLowByteFirstAndFlags)
{
    Payloads::Write::Sensor manual;
    manual.ManualDepth = 0x1234;
    manual.ManualRudder = 0x0056;
    manual.BluetoothStream = manual.ManualDepthFlag = manual.ManualRudderFlag = true;
    // 0x1234 is written as 34 12 and 0x0056 as 56 00; the three flags share the last byte as 07.
    EXPECT_EQ(Payloads::Write::Sensor::WriteToByteArray(manual).toHex(' '), "34 12 56 00 07");
    manual.ManualRudder = 65536;
    EXPECT_THROW(Payloads::Write::Sensor::WriteToByteArray(manual), std::overflow_error);
}
