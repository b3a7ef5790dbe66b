#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace Payloads::Read {

// What the robot reports about itself in answer to a device-configuration read: versions, memory
// use, link and logging frequencies, battery limits.
class DeviceConfig {
public:
    static constexpr qsizetype PayloadLength = 24;

    uint16_t HWVersion_int = 0;
    uint16_t SWVersion_int = 0;
    uint16_t MemoryTotal = 0;
    // Sensor memory in use, in units of 4096 bytes.
    uint16_t MemorySensor = 0;
    uint16_t MemorySettings = 0;
    uint16_t MemoryDiagnostics = 0;
    uint16_t BTStreamFreq = 0;
    uint16_t BTDownloadFreq = 0;
    uint16_t DepthFilterLength = 0;
    uint16_t LoggingFreq = 0;
    uint16_t BatteryLimitLow = 0;
    uint16_t BatteryLimitHigh = 0;
    QString HWVersion;
    QString SWVersion;

    // Throws std::out_of_range for fewer than PayloadLength bytes; extra bytes are ignored.
    static DeviceConfig ReadFromByteArray(QByteArrayView InputArray);

    // major × 100 + minor as "v<major>.<minor>": 903 is v9.3, 910 is v9.10.
    static QString VersionText(uint16_t version);

    // The block the application log shows for a received device configuration.
    QString ToString() const;
};

} // namespace Payloads::Read
