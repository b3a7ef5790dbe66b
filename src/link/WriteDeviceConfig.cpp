/*
 * Converts a robot command to and from its 16-byte record: four guard bytes, eight single-byte
 * settings, the clock flag and three bytes of packed command bits. Writing and reading must list
 * the flags of a byte in the same order, since a flag's place in the list alone decides its bit.
 */
#include "link/WriteDeviceConfig.h"

#include "link/ByteFields.h"

namespace Payloads::Write {

using namespace ByteFields;

namespace {

// The flag of bit k is flags[size - 1 - k]: the lists run from the highest bit down, as the table does.
template <size_t Count> char bitByte(const std::array<bool, Count> &flags)
{
    // Each step shifts the earlier flags up by one: { 1, 0, 1, 1 } runs through 1, 2, 5 and ends
    // at 11, or 0x0B.
    int64_t value = 0;
    for (const bool flag : flags)
        value = value * 2 + flag;
    return ToByte(value);
}

// The inverse of bitByte: the first pointer receives bit Count - 1 and the last one bit 0. Bits
// above the list are ignored.
template <size_t Count> void readBits(uint8_t byte, const std::array<bool *, Count> &flags)
{
    for (size_t i = 0; i < Count; ++i)
        *flags[i] = byte >> (Count - 1 - i) & 1;
}

} // namespace

QByteArray DeviceConfig::WriteToByteArray(const DeviceConfig &Data)
{
    QByteArray bytes;
    bytes.reserve(PayloadLength);
    // The guard fills bytes 0 to 3, which puts the settings at 4 to 11 and the clock flag at 12,
    // where ReadFromByteArray looks for it.
    for (const uint8_t guard : CommandGuard)
        bytes.append(static_cast<char>(guard));
    for (const uint32_t field : { Data.BtStreamFreq, Data.BtDownloadFreq, Data.DepthFilterLength,
             Data.LoggingFreq, Data.BatteryLimitLowLSB, Data.BatteryLimitLowMSB, Data.BatteryLimitHighLSB,
             Data.BatteryLimitHighMSB })
        bytes.append(ToByte(field));
    bytes.append(ToByte(Data.RTCSync));
    bytes.append(
        bitByte<7>({ Data.MemoryDiagnosticsDownload, Data.MemorySettingsDownload, Data.MemorySensorDownload,
            Data.MemoryDiagnostics, Data.MemorySettings, Data.MemorySensor, Data.Logging }));
    bytes.append(bitByte<6>({ Data.InitBattery, Data.InitBluetooth, Data.InitMotor, Data.InitPressure,
        Data.InitImu, Data.InitMemory }));
    bytes.append(bitByte<4>({ Data.ResetDefault, Data.ReadDefault, Data.ReadEEPROM, Data.SaveEEPROM }));
    return bytes;
}

DeviceConfig DeviceConfig::ReadFromByteArray(QByteArrayView Data)
{
    RequireIndex(Data, PayloadLength - 1);
    DeviceConfig config;
    // Only bit 0 counts, so a byte of 2 reads as false.
    config.RTCSync = ByteAt(Data, 12) & 1;
    readBits<7>(ByteAt(Data, 13),
        { &config.MemoryDiagnosticsDownload, &config.MemorySettingsDownload, &config.MemorySensorDownload,
            &config.MemoryDiagnostics, &config.MemorySettings, &config.MemorySensor, &config.Logging });
    readBits<6>(ByteAt(Data, 14),
        { &config.InitBattery, &config.InitBluetooth, &config.InitMotor, &config.InitPressure,
            &config.InitImu, &config.InitMemory });
    readBits<4>(ByteAt(Data, 15),
        { &config.ResetDefault, &config.ReadDefault, &config.ReadEEPROM, &config.SaveEEPROM });
    return config;
}

} // namespace Payloads::Write
