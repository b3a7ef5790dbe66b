/*
 * Computes a repeatable log from record numbers and serialises it on demand. The constructor picks
 * the packet length from the firmware version and fills the samples; Stream then lays out each
 * sample, frames it, spoils the listed CRCs and pads to whole pages. The packet length also
 * selects the record layout, and MemoryPages sizes the padding, so the page count and the stream
 * agree.
 */
#include "robot-sim/SensorLog.h"

#include "robot-sim/LittleEndian.h"
#include "robot-sim/RobotPacket.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

// Log packets travel as downloads (type value 5, read).
constexpr uint8_t LogTypeByte = 5 << 1;

// Both layouts open with the clock and a run of 16-bit words.
QByteArray clockAndWords(const LogSample &sample, std::initializer_list<uint16_t> words)
{
    QByteArray record;
    AppendLittleEndian(record, static_cast<uint32_t>(sample.RTC), 4);
    for (const uint16_t word : words)
        AppendLittleEndian(record, word, 2);
    return record;
}

// Four clock bytes and eleven words make 26 bytes, or 31 with the frame's five. MemoryPages counts
// on that being MinimalPacketLength, so a field added here must change the constant too.
QByteArray minimalRecord(const LogSample &sample)
{
    return clockAndWords(sample,
        { static_cast<uint16_t>(sample.SensorEulerH), static_cast<uint16_t>(sample.SensorEulerR),
            static_cast<uint16_t>(sample.SensorEulerP), sample.SensorGyrX, sample.SensorGyrY,
            sample.SensorGyrZ, sample.SensorDepth, sample.SensorDepthFiltered, sample.SensorBattery,
            static_cast<uint16_t>(sample.RudderAngle), sample.CurrentSp });
}

// Four clock bytes, seven words, two single bytes and a four-byte timer make 24, or 29 once
// framed.
QByteArray diagnosticsRecord(const LogSample &sample)
{
    QByteArray record = clockAndWords(sample,
        { static_cast<uint16_t>(sample.SensorEulerH), static_cast<uint16_t>(sample.SensorEulerR),
            static_cast<uint16_t>(sample.SensorEulerP), sample.SensorDepth, sample.SensorBattery,
            static_cast<uint16_t>(sample.RudderAngle), sample.CurrentSp });
    AppendLittleEndian(record, sample.SensorDiagnostics, 1);
    AppendLittleEndian(record, sample.ControlDiagnostics, 1);
    AppendLittleEndian(record, static_cast<uint32_t>(sample.Ms_Timer), 4);
    return record;
}

} // namespace

SensorLog::SensorLog(const RobotOptions &options)
    : packetLength(options.FirmwareVersion < 7 ? MinimalPacketLength : DiagnosticsPacketLength)
    , corruptRecords(options.CorruptRecords)
{
    for (int number = 0; number < options.LogRecords; ++number) {
        samples << Sample(number);
        if (options.ZeroBatteryRecords.contains(number))
            samples.last().SensorBattery = 0;
    }
}

LogSample SensorLog::Sample(int number)
{
    // Up and down between 150 and 2000 cm in steps of 5 cm.
    const int travel = (number * 5) % 3700;
    // Record 370 has travel 1850 and depth 2000, the turning point; record 400 has travel 2000, so
    // 1700 is added and the depth is 1850.
    const auto depth = static_cast<uint16_t>(150 + (travel <= 1850 ? travel : 3700 - travel));
    LogSample sample;
    sample.RTC = 1'700'000'000 + number / 5;
    sample.SensorEulerH = static_cast<int16_t>((number * 7 % 360) * 16);
    sample.SensorEulerR = static_cast<int16_t>((number % 21 - 10) * 16);
    sample.SensorEulerP = static_cast<int16_t>((number % 11 - 5) * 16 + 3);
    sample.SensorGyrX = static_cast<uint16_t>(number % 100);
    sample.SensorGyrY = static_cast<uint16_t>(number * 3 % 100);
    sample.SensorGyrZ = static_cast<uint16_t>(number * 7 % 100);
    sample.SensorDepth = depth;
    sample.SensorDepthFiltered = depth;
    // Falls from 16500 to 12501 and starts over, so a zero reading comes only from
    // ZeroBatteryRecords.
    sample.SensorBattery = static_cast<uint16_t>(16500 - number % 4000);
    sample.RudderAngle = static_cast<int16_t>((number % 31 - 15) * 100);
    sample.CurrentSp = 500;
    sample.SensorDiagnostics = static_cast<uint8_t>(number % 4);
    // Steps of 200 ms agree with the clock above, which advances once in five records.
    sample.Ms_Timer = number * 200;
    return sample;
}

QByteArray SensorLog::Stream() const
{
    QByteArray stream;
    stream.reserve(qsizetype(MemoryPages()) * PageSize);
    for (int number = 0; number < samples.size(); ++number) {
        const LogSample &sample = samples[number];
        QByteArray packet = RobotPacket::Frame(LogTypeByte, static_cast<uint8_t>(number & 0x0F),
            packetLength == MinimalPacketLength ? minimalRecord(sample) : diagnosticsRecord(sample));
        // Flipping all bits of the finished CRC guarantees a mismatch; a change made before
        // framing would get a fitting CRC.
        if (corruptRecords.contains(number))
            packet.back() = static_cast<char>(packet.back() ^ 0xFF);
        stream += packet;
    }
    // The memory is read out in whole pages; the unwritten rest of the last one is erased flash.
    stream.resize(qsizetype(MemoryPages()) * PageSize, ErasedByte);
    return stream;
}

uint16_t SensorLog::MemoryPages() const
{
    // 261 records of 29 bytes are 7569 bytes, which round up to 2 pages.
    const qsizetype bytes = samples.size() * packetLength;
    return static_cast<uint16_t>(std::max<qsizetype>(1, (bytes + PageSize - 1) / PageSize));
}

void SensorLog::Erase()
{
    samples.clear();
}
