#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

class QIODevice;

// The control bytes of the firmware upload.
namespace YmodemByte {
inline constexpr char SOH = 0x01; // header block
inline constexpr char STX = 0x02; // 1024-byte block
inline constexpr char EOT = 0x04; // end of transfer
inline constexpr char ACK = 0x06; // block accepted; any other answer refuses it
inline constexpr char Ready = 'C'; // receiver ready for blocks with a CRC-16
} // namespace YmodemByte

// Sends a firmware file to a robot in firmware-update mode: a header block with the file's name and
// size, the file in 1024-byte blocks, EOT and a closing block of zeros. The robot's receiver wants
// the CRC-16 of each block low byte first and 0x00 as fill, and its answer to EOT is not read. One
// upload at a time: Retries is shared.
class Ymodem {
public:
    // The reads made in the current wait or block exchange.
    static inline int32_t Retries = 0;

    // True when the robot acknowledged the closing block; false when it refused a block
    // GlobalValues::MaxRetries times or sent only other bytes when it should say it is ready. Throws
    // std::runtime_error "Device is not responding" when an awaited byte does not come,
    // std::length_error when the name and size do not fit the header (before anything is sent), and
    // std::runtime_error when the file cannot be read. Shows its progress; closes fileStream.
    QCoro::Task<bool> UploadFile(std::shared_ptr<QIODevice> fileStream, QString fileName);

    // Sends `data`, the 128-byte header, as block packetNumber; the robot's answer.
    QCoro::Task<uint8_t> sendYmodemInitialPacket(
        int32_t packetNumber, int32_t invertedPacketNumber, QByteArray data);
    // Writes the frame (STX, the low bytes of the two numbers, data, CRC) until the robot acknowledges it
    // or has refused it GlobalValues::MaxRetries times; the last byte received.
    static QCoro::Task<uint8_t> sendYmodemPacket(
        uint8_t STX, int32_t packetNumber, int32_t invertedPacketNumber, QByteArray data, QByteArray CRC);
    // Sends the closing block with the CRC of its data; the robot's answer.
    QCoro::Task<uint8_t> sendYmodemClosingPacket(
        uint8_t STX, int32_t packetNumber, int32_t invertedPacketNumber, QByteArray data);
};
