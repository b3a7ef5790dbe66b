#pragma once

#include "link/Crc16Ccitt.h"

#include <QByteArray>
#include <QList>

// Firmware-upload frames as the robot must receive them, spelled out apart from the code under test.
namespace YmodemFrames {

inline constexpr char SOH = 0x01;
inline constexpr char STX = 0x02;
inline constexpr char EOT = 0x04;

inline QByteArray Zeros(qsizetype count)
{
    return QByteArray(count, '\0');
}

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
inline QByteArray HeaderData(const QByteArray &text)
{
    return text + Zeros(128 - text.size());
}

// Bytes sent to the robot cut into frames by their start bytes: SOH 133 bytes, STX 1029, anything
// else one byte.
inline QList<QByteArray> Frames(const QByteArray &sent)
{
    QList<QByteArray> frames;
    for (qsizetype at = 0; at < sent.size();) {
        const char start = sent[at];
        const qsizetype length = start == SOH ? 133 : start == STX ? 1029 : 1;
        frames << sent.mid(at, length);
        at += length;
    }
    return frames;
}

// A firmware image whose blocks all differ, so that a block sent twice or out of order shows.
inline QByteArray Firmware(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

} // namespace YmodemFrames
