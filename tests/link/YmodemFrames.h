#pragma once

#include "link/Crc16Ccitt.h"

#include <QByteArray>

// Firmware-upload frames as the robot must receive them, spelled out apart from the code under test.
namespace YmodemFrames {

inline constexpr char SOH = 0x01;
inline constexpr char STX = 0x02;
inline constexpr char EOT = 0x04;

inline QByteArray Zeros(qsizetype count) { return QByteArray(count, '\0'); }

// Start byte, number, complement, data, and the CRC-16 of the data low byte first (or, to show a
// fault, high byte first).
inline QByteArray Frame(char start, int number, const QByteArray &data, bool highByteFirst = false)
{
    const uint16_t crc = Crc16Ccitt(InitialCrcValue::Zeros).ComputeChecksum(data);
    const char low = static_cast<char>(crc & 0xFF);
    const char high = static_cast<char>(crc >> 8);
    return QByteArray(1, start) + static_cast<char>(number) + static_cast<char>(255 - number) + data
           + (highByteFirst ? high : low) + (highByteFirst ? low : high);
}

// The 128 bytes of a header block that begins with `text`.
inline QByteArray HeaderData(const QByteArray &text) { return text + Zeros(128 - text.size()); }

}  // namespace YmodemFrames
