/*
 * Decodes a device-configuration answer into a record and formats that record for the log.
 * ReadFromByteArray checks the length once, reads each field at a fixed offset and derives the two
 * version texts, which ToString later prints as stored.
 */
#include "link/ReadDeviceConfig.h"

#include "link/ByteFields.h"

namespace Payloads::Read {

using namespace ByteFields;

DeviceConfig DeviceConfig::ReadFromByteArray(QByteArrayView InputArray)
{
    // Index 23 is the highest one read below, so a short answer throws before any field is
    // decoded.
    RequireIndex(InputArray, PayloadLength - 1);
    DeviceConfig config;
    config.HWVersion_int = UInt16At(InputArray, 4);
    config.SWVersion_int = UInt16At(InputArray, 6);
    config.MemoryTotal = UInt16At(InputArray, 8);
    config.MemorySensor = UInt16At(InputArray, 10);
    config.MemorySettings = UInt16At(InputArray, 12);
    config.MemoryDiagnostics = UInt16At(InputArray, 14);
    // Offsets 16 to 19 hold single bytes although the members are 16 bits wide; two-byte fields
    // resume at 20.
    config.BTStreamFreq = ByteAt(InputArray, 16);
    config.BTDownloadFreq = ByteAt(InputArray, 17);
    config.DepthFilterLength = ByteAt(InputArray, 18);
    config.LoggingFreq = ByteAt(InputArray, 19);
    config.BatteryLimitLow = UInt16At(InputArray, 20);
    config.BatteryLimitHigh = UInt16At(InputArray, 22);
    // The texts are not linked to the numbers: code that changes HWVersion_int or SWVersion_int
    // later must rebuild them.
    config.HWVersion = VersionText(config.HWVersion_int);
    config.SWVersion = VersionText(config.SWVersion_int);
    return config;
}

QString DeviceConfig::VersionText(uint16_t version)
{
    // The minor part is not padded, so 905 gives v9.5 and 5 gives v0.5.
    return QStringLiteral("v%1.%2").arg(version / 100).arg(version % 100);
}

QString DeviceConfig::ToString() const
{
    const std::pair<const char *, QString> lines[] = {
        { "Hardware version: ", HWVersion },
        { "Firmware version: ", SWVersion },
        { "Memory total: ", QString::number(MemoryTotal) },
        { "Memory sensor: ", QString::number(MemorySensor) },
        { "Memory settings: ", QString::number(MemorySettings) },
        { "Memory diagnostics: ", QString::number(MemoryDiagnostics) },
        { "Bluetooth stream frequency: ", QString::number(BTStreamFreq) },
        { "Bluetooth download frequency: ", QString::number(BTDownloadFreq) },
        { "Depth filter length: ", QString::number(DepthFilterLength) },
        { "Logging frequency: ", QString::number(LoggingFreq) },
        { "Battery limit low: ", QString::number(BatteryLimitLow) },
        { "Battery limit high: ", QString::number(BatteryLimitHigh) },
    };
    // The leading line feed starts the block on a line of its own.
    QString text = QStringLiteral("\n");
    for (const auto &[label, value] : lines)
        text += QStringLiteral("\t\t\t\t") + QLatin1String(label) + value + QLatin1Char('\n');
    return text;
}

} // namespace Payloads::Read
