#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace Payloads::Write {

// A command to the robot, sent as a device-configuration write: link and logging frequencies,
// battery limits and command bits. An aggregate, so that the command table can build its records
// at compile time.
class DeviceConfig {
public:
    static constexpr qsizetype PayloadLength = 16;
    // Opens every command record; the robot refuses a command without it.
    static constexpr std::array<uint8_t, 4> CommandGuard = { 0x57, 0x45, 0x58, 0x41 };

    uint32_t BtStreamFreq = 0;
    uint32_t BtDownloadFreq = 0;
    uint32_t DepthFilterLength = 0;
    uint32_t LoggingFreq = 0;
    uint32_t BatteryLimitLowLSB = 0;
    uint32_t BatteryLimitLowMSB = 0;
    uint32_t BatteryLimitHighLSB = 0;
    uint32_t BatteryLimitHighMSB = 0;
    bool RTCSync = false;
    // Byte 13, bit 6 down to bit 0.
    bool MemoryDiagnosticsDownload = false;
    bool MemorySettingsDownload = false;
    bool MemorySensorDownload = false;
    bool MemoryDiagnostics = false;
    bool MemorySettings = false;
    bool MemorySensor = false;
    bool Logging = false;
    // Byte 14, bit 5 down to bit 0.
    bool InitBattery = false;
    bool InitBluetooth = false;
    bool InitMotor = false;
    bool InitPressure = false;
    bool InitImu = false;
    bool InitMemory = false;
    // Byte 15, bit 3 down to bit 0.
    bool ResetDefault = false;
    bool ReadDefault = false;
    bool ReadEEPROM = false;
    bool SaveEEPROM = false;

    // Throws std::overflow_error, and writes nothing, when a byte field is above 255.
    static QByteArray WriteToByteArray(const DeviceConfig &Data);

    // A command record the robot echoes back: only the clock flag and the command bits are read;
    // frequencies and limits stay 0. Throws std::out_of_range for fewer than 16 bytes.
    static DeviceConfig ReadFromByteArray(QByteArrayView Data);
};

} // namespace Payloads::Write
