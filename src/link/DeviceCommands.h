#pragma once

#include "link/WriteDeviceConfig.h"

#include <cstdint>

// The commands the screens send, each a complete command record. Every command keeps logging on
// and saves to the robot's non-volatile memory; the logging frequency is always 5, whatever the
// settings hold.
namespace DeviceCommands {

inline constexpr uint32_t StreamFrequency = 1;
inline constexpr uint32_t DepthFilterLength = 20;
inline constexpr uint32_t LoggingFrequency = 5;
inline constexpr uint32_t EmptyBatteryLimit = 12000;

namespace detail {

template <class SetBits>
constexpr Payloads::Write::DeviceConfig Command(
    uint32_t downloadFrequency, uint32_t fullBatteryLimit, SetBits setBits)
{
    Payloads::Write::DeviceConfig command;
    command.BtStreamFreq = StreamFrequency;
    command.BtDownloadFreq = downloadFrequency;
    command.DepthFilterLength = DepthFilterLength;
    command.LoggingFreq = LoggingFrequency;
    command.BatteryLimitLowLSB = EmptyBatteryLimit & 0xFF;
    command.BatteryLimitLowMSB = EmptyBatteryLimit >> 8;
    command.BatteryLimitHighLSB = fullBatteryLimit & 0xFF;
    command.BatteryLimitHighMSB = fullBatteryLimit >> 8;
    command.Logging = true;
    command.SaveEEPROM = true;
    setBits(command);
    return command;
}

} // namespace detail

// Sends the robot into its firmware-update mode; written once, no answer is read.
inline constexpr auto Bootloader = detail::Command(
    50, 17000, [](Payloads::Write::DeviceConfig &command) { command.InitBluetooth = true; });
// Erases the sensor memory, from the connect page.
inline constexpr auto EraseFromConnectPage
    = detail::Command(20, 16000, [](Payloads::Write::DeviceConfig &command) { command.MemorySensor = true; });
// Erases the sensor memory, from the evaluate page.
inline constexpr auto EraseFromEvaluatePage
    = detail::Command(20, 17000, [](Payloads::Write::DeviceConfig &command) { command.MemorySensor = true; });
// Starts the download of the sensor memory; the answer is the log stream.
inline constexpr auto StartDownload = detail::Command(
    50, 17000, [](Payloads::Write::DeviceConfig &command) { command.MemorySensorDownload = true; });
inline constexpr auto StopDownload = detail::Command(20, 17000, [](Payloads::Write::DeviceConfig &) {});

} // namespace DeviceCommands
