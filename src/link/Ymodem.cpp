#include "link/Ymodem.h"

#include "core/CancellationToken.h"
#include "core/IDialogs.h"
#include "core/OutsideText.h"
#include "core/ServiceRegistry.h"
#include "link/Crc16Ccitt.h"
#include "link/GlobalValues.h"
#include "link/IBluetooth.h"
#include "link/LineLock.h"
#include "link/ReceiveDrain.h"

#include <QIODevice>
#include <QScopeGuard>
#include <algorithm>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace {

constexpr int AwaitedByteMilliseconds = 5000;
constexpr int PauseMilliseconds = 1000;
constexpr qsizetype HeaderSize = 128;
constexpr qsizetype BlockSize = 1024;
constexpr const char *NotResponding = "Device is not responding";

IBluetooth &Link()
{
    return ServiceRegistry::Get<IBluetooth>();
}

// The callers take an empty result to mean that the time limit passed without a byte.
QCoro::Task<QByteArray> ReadByte(int milliseconds)
{
    const CancellationTokenSource timeLimit(milliseconds);
    co_return co_await Link().ReadAsync(timeLimit.Token(), 1);
}

// A write that fails means the robot is gone: no need to wait for an answer that cannot come.
QCoro::Task<void> WriteOrThrow(QByteArray bytes)
{
    // GCC 12 miscompiles a throw under an awaited condition: the result is taken first.
    const bool stored = co_await Link().WriteAsync(std::move(bytes));
    if (!stored)
        throw std::runtime_error(NotResponding);
}

// Waits for the timed source's cancellation signal, which suspends the coroutine instead of
// blocking the thread.
QCoro::Task<void> Pause(int milliseconds)
{
    const CancellationTokenSource timer(milliseconds);
    const CancellationToken token = timer.Token();
    co_await qCoro(token.Notifier(), &Cancellation::State::cancelled);
}

// Waits for the robot's "C", reading on with Retries as it stands; false when only other bytes came
// until Retries reached the limit.
QCoro::Task<bool> WaitForReady(bool pauseAfterEachRead)
{
    for (;;) {
        const QByteArray answer = co_await ReadByte(AwaitedByteMilliseconds);
        ++Ymodem::Retries;
        if (pauseAfterEachRead)
            co_await Pause(PauseMilliseconds);
        if (answer.isEmpty())
            throw std::runtime_error(NotResponding);
        // Tested before the limit, so a ready byte on the last permitted read still counts.
        if (answer.front() == YmodemByte::Ready)
            co_return true;
        if (Ymodem::Retries >= GlobalValues::MaxRetries)
            co_return false;
    }
}

// The name's bytes (one byte a character, up to a NUL), NUL, the size in decimal, NUL, zeros.
// Throws when they do not fit, or when a character needs more than a byte (its low byte alone would
// send another name, or end it early at a zero): the robot must get neither a wrong or cut name nor
// an overlong block.
QByteArray HeaderData(const QString &fileName, qint64 fileSize)
{
    QByteArray header;
    for (const QChar character : fileName) {
        if (character.isNull())
            break;
        if (character.unicode() > 0xFF)
            throw std::invalid_argument(
                QStringLiteral("The file name \"%1\" cannot be sent to the robot: its character U+%2 is "
                               "beyond the one-byte characters the firmware upload can send. Please rename "
                               "the file.")
                    .arg(OutsideText::Escaped(fileName))
                    .arg(QString::number(character.unicode(), 16)
                             .toUpper()
                             .rightJustified(4, QLatin1Char('0')))
                    .toStdString());
        header += static_cast<char>(character.unicode());
    }
    header += '\0';
    header += QByteArray::number(fileSize);
    header += '\0';
    if (header.size() > HeaderSize)
        throw std::length_error(QStringLiteral("The file name \"%1\" is too long for the firmware upload: "
                                               "with the file size it takes %2 of the %3 header bytes.")
                                    .arg(OutsideText::Escaped(fileName))
                                    .arg(header.size())
                                    .arg(HeaderSize)
                                    .toStdString());
    header.resize(HeaderSize, '\0');
    return header;
}

// The CRC-16 of a block's data, low byte first as the robot's receiver wants it.
QByteArray CrcBytes(const QByteArray &data)
{
    const uint16_t crc = Crc16Ccitt(InitialCrcValue::Zeros).ComputeChecksum(data);
    // A checksum of 0x1234 goes out as 0x34, 0x12. The explicit size below keeps zero bytes, which
    // would end a C string.
    const char bytes[] = { static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8) };
    return QByteArray(bytes, sizeof bytes);
}

// Up to BlockSize bytes; fewer only at the end of the file.
QByteArray ReadBlock(QIODevice &file)
{
    QByteArray block(BlockSize, Qt::Uninitialized);
    qsizetype filled = 0;
    // One read may return less than asked, so the loop goes on until the block is full or nothing
    // more comes. UploadFile relies on this, as it takes a short block for the last one.
    while (filled < BlockSize) {
        const qint64 count = file.read(block.data() + filled, BlockSize - filled);
        if (count < 0)
            throw std::runtime_error(QStringLiteral("The firmware file could not be read: %1")
                                         .arg(file.errorString())
                                         .toStdString());
        if (count == 0)
            break;
        filled += count;
    }
    block.truncate(filled);
    return block;
}

// Counts whole blocks, padding included, hence the cap: for 2500 bytes, one block shows 40 and the
// third, at 122.88, shows 100.
int Percentage(qint64 blocksSent, qint64 fileSize)
{
    if (fileSize <= 0)
        return 100;
    const float sent = static_cast<float>(blocksSent * BlockSize) / static_cast<float>(fileSize) * 100.0F;
    return static_cast<int>(std::min(100.0F, sent));
}

} // namespace

QCoro::Task<bool> Ymodem::UploadFile(std::shared_ptr<QIODevice> fileStream, QString fileName)
{
    const auto closeFile = qScopeGuard([fileStream] { fileStream->close(); });
    Retries = 0;
    const qint64 fileSize = fileStream->size();
    const QByteArray header = HeaderData(fileName, fileSize);
    std::unique_ptr<IDialogs::ProgressDialog> progress
        = ServiceRegistry::Get<IDialogs>().ShowProgress(QStringLiteral("Uploading Firmware"), QString(), {});
    progress->SetPercentage(0);

    const LineLock::Hold line = co_await LineLock::Acquire();
    // Stale bytes must not pass for answers. A robot that keeps talking ends the drain at its bound,
    // and the wait for "C" sorts it out.
    co_await ReceiveDrain::DrainHeld();
    if (!co_await WaitForReady(true))
        co_return false;
    Retries = 0;
    if (co_await sendYmodemInitialPacket(0, 0xFF, header) != YmodemByte::ACK)
        co_return false;
    if (!co_await WaitForReady(false))
        co_return false;

    Retries = 0;
    int32_t packetNumber = 0;
    qint64 blocksSent = 0;
    for (;;) {
        QByteArray block = ReadBlock(*fileStream);
        if (block.isEmpty())
            break;
        const bool wholeBlock = block.size() == BlockSize;
        block.resize(BlockSize, '\0');
        packetNumber = (packetNumber + 1) % 256;
        const uint8_t answer = co_await sendYmodemPacket(
            YmodemByte::STX, packetNumber, 255 - packetNumber, block, CrcBytes(block));
        if (answer != YmodemByte::ACK)
            co_return false;
        ++blocksSent;
        progress->SetPercentage(Percentage(blocksSent, fileSize));
        if (!wholeBlock)
            break;
    }
    progress.reset();

    co_await WriteOrThrow(QByteArray(1, YmodemByte::EOT));
    co_return co_await sendYmodemClosingPacket(YmodemByte::STX, 0, 0xFF, QByteArray(BlockSize, '\0'))
        == YmodemByte::ACK;
}

QCoro::Task<uint8_t> Ymodem::sendYmodemInitialPacket(
    int32_t packetNumber, int32_t invertedPacketNumber, QByteArray data)
{
    co_return co_await sendYmodemPacket(
        YmodemByte::SOH, packetNumber, invertedPacketNumber, data, CrcBytes(data));
}

QCoro::Task<uint8_t> Ymodem::sendYmodemPacket(
    uint8_t STX, int32_t packetNumber, int32_t invertedPacketNumber, QByteArray data, QByteArray CRC)
{
    Retries = 0;
    QByteArray frame;
    frame.reserve(3 + data.size() + CRC.size());
    frame += static_cast<char>(STX);
    frame += static_cast<char>(packetNumber & 0xFF);
    frame += static_cast<char>(invertedPacketNumber & 0xFF);
    frame += data;
    frame += CRC;
    for (;;) {
        co_await WriteOrThrow(frame);
        const QByteArray answer = co_await ReadByte(AwaitedByteMilliseconds);
        ++Retries;
        if (answer.isEmpty())
            throw std::runtime_error(NotResponding);
        const auto received = static_cast<uint8_t>(answer.front());
        if (received == YmodemByte::ACK || Retries >= GlobalValues::MaxRetries)
            co_return received;
    }
}

// Adds the checksum as the initial packet does, but leaves the start byte to the caller, which
// must match the data's length.
QCoro::Task<uint8_t> Ymodem::sendYmodemClosingPacket(
    uint8_t STX, int32_t packetNumber, int32_t invertedPacketNumber, QByteArray data)
{
    co_return co_await sendYmodemPacket(STX, packetNumber, invertedPacketNumber, data, CrcBytes(data));
}
