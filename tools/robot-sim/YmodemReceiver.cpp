/*
 * Reassembles a file transfer from a byte stream and answers it block by block. Feed gathers bytes
 * in pending, cuts off whole frames and passes each to Answer, which checks it against the current
 * phase and place and advances the transfer only when it accepts the block. The phase runs from
 * Header through Data and Closing to Finished, with EOT making the step to Closing.
 */
#include "robot-sim/YmodemReceiver.h"

#include "link/Crc16Ccitt.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qsizetype HeaderDataSize = 128;
constexpr qsizetype BlockDataSize = 1024;
constexpr qsizetype FrameOverhead = 5; // start byte, number, complement, two CRC bytes

qsizetype FrameLength(char start)
{
    if (start == YmodemByte::SOH)
        return HeaderDataSize + FrameOverhead;
    if (start == YmodemByte::STX)
        return BlockDataSize + FrameOverhead;
    return 0;
}

QByteArrayView DataOf(QByteArrayView block)
{
    return block.sliced(3, block.size() - FrameOverhead);
}

bool AllZero(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == '\0'; });
}

struct Header {
    QString fileName;
    qint64 size = 0;
};

// Name, NUL, decimal digits, NUL, then zeros only. An empty name ends a batch and never starts a file.
std::optional<Header> ParseHeader(QByteArrayView bytes)
{
    const qsizetype nameEnd = bytes.indexOf('\0');
    // For a.bin, NUL, 2048, NUL the two ends are 5 and 10, so the digits are the 4 bytes from 6.
    // An empty name puts nameEnd at 0 and is turned down.
    const qsizetype sizeEnd = nameEnd > 0 ? bytes.indexOf('\0', nameEnd + 1) : -1;
    if (sizeEnd < 0 || !AllZero(bytes.sliced(sizeEnd)))
        return std::nullopt;
    const QByteArrayView digits = bytes.sliced(nameEnd + 1, sizeEnd - nameEnd - 1);
    // Checked apart from toLongLong, which would also take a sign; fits turns false when the
    // number exceeds 64 bits.
    const bool onlyDigits
        = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    bool fits = false;
    const qint64 size = digits.toByteArray().toLongLong(&fits);
    if (digits.isEmpty() || !onlyDigits || !fits)
        return std::nullopt;
    return Header { QString::fromLatin1(bytes.first(nameEnd)), size };
}

} // namespace

QByteArray YmodemReceiver::Poll() const
{
    return phase == Phase::Header && !silent ? QByteArray(1, Ready) : QByteArray();
}

QByteArray YmodemReceiver::Feed(QByteArrayView bytes)
{
    if (phase == Phase::Finished || silent)
        return {};
    pending += bytes;
    QByteArray answers;
    while (!pending.isEmpty() && phase != Phase::Finished && !silent) {
        const char start = pending.front();
        // In other phases an EOT falls through and is dropped as noise. One inside a block is not
        // mistaken for the end, since whole frames are removed at once.
        if (start == YmodemByte::EOT && phase == Phase::Data) {
            pending.remove(0, 1);
            phase = Phase::Closing;
            continue;
        }
        const qsizetype length = FrameLength(start);
        if (length == 0) {
            pending.remove(0, 1);
            continue;
        }
        // A partial frame stays in pending, its start byte in front, until later bytes complete
        // it.
        if (pending.size() < length)
            break;
        answers += Answer(QByteArrayView(pending).first(length));
        // Removed only after Answer returns, because the view passed to it points into pending.
        pending.remove(0, length);
    }
    return answers;
}

void YmodemReceiver::RefuseBlock(int index, int times)
{
    refusals[index] = times;
}

void YmodemReceiver::FallSilentAt(int index)
{
    silentAt = index;
}

QByteArray YmodemReceiver::Answer(QByteArrayView block)
{
    // Comes before the checks, so even a damaged block at this place silences the robot.
    if (Place() == silentAt) {
        silent = true;
        return {};
    }
    const QByteArrayView blockData = DataOf(block);
    const std::optional<Header> header = phase == Phase::Header ? ParseHeader(blockData) : std::nullopt;
    const bool intact = IsFramedAsExpected(block) && (phase != Phase::Header || header)
        && (phase != Phase::Closing || AllZero(blockData));
    if (!intact)
        return QByteArray(1, NAK);
    const auto refusal = refusals.find(Place());
    // With 2 refusals left, two intact arrivals get NAK and the third goes through; damaged ones
    // were answered above and use none up.
    if (refusal != refusals.end() && *refusal > 0) {
        --*refusal;
        return QByteArray(1, NAK);
    }
    switch (phase) {
    case Phase::Header:
        fileName = header->fileName;
        declaredSize = header->size;
        phase = Phase::Data;
        silent = silentAfterHeader;
        return silent ? QByteArray(1, ACK) : QByteArray(1, ACK) + Ready;
    case Phase::Data:
        data += blockData;
        ++dataBlocks;
        break;
    case Phase::Closing:
        phase = Phase::Finished;
        break;
    case Phase::Finished:
        return {};
    }
    return QByteArray(1, ACK);
}

bool YmodemReceiver::IsFramedAsExpected(QByteArrayView block) const
{
    const char start = phase == Phase::Header ? YmodemByte::SOH : YmodemByte::STX;
    // After 254 accepted data blocks 255 is due, then 0, then 1; the header and the closing block
    // carry 0.
    const auto number = static_cast<uint8_t>(phase == Phase::Data ? (dataBlocks + 1) % 256 : 0);
    const uint16_t crc = Crc16Ccitt(InitialCrcValue::Zeros).ComputeChecksum(DataOf(block));
    const auto byteAt = [&block](qsizetype at) { return static_cast<uint8_t>(block[at]); };
    return block.front() == start && byteAt(1) == number && byteAt(2) == 255 - number
        && byteAt(block.size() - 2) == (crc & 0xFF) && byteAt(block.size() - 1) == (crc >> 8);
}
