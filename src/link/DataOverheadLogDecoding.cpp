#include "core/Logging.h"
#include "link/ByteFields.h"
#include "link/CRCUtility.h"
#include "link/DataOverhead.h"
#include "link/GlobalValues.h"
#include "link/HugePages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;

namespace {

template <class Record> struct LogLayout;

template <> struct LogLayout<SensorMinimal> {
    static constexpr qsizetype PacketLength = SensorMinimal::RecordLength + DataOverhead::OverHeadLength;
    // The next record carries the same number as a held-back one.
    static constexpr bool ZeroRecordTakesANumber = false;
};

template <> struct LogLayout<SensorAndDiagnostics> {
    static constexpr qsizetype PacketLength
        = SensorAndDiagnostics::RecordLength + DataOverhead::OverHeadLength;
    static constexpr bool ZeroRecordTakesANumber = true;
};

// A filter buffers up to ten batteries and closes on the record after that.
constexpr qsizetype FilterBufferSize = 10;
// A new filter starts with the batteries of up to this many records decoded before its zero record.
constexpr qsizetype RecordsBeforeZero = 5;

// The batteries of the last five records appended to the decoded list, which are the last five that a
// new filter buffers: a held-back record has six or more records after it by the time it gets its
// average, so it is never among them.
class RecentBatteries {
public:
    void push(int32_t battery)
    {
        sum += battery - ring[next];
        ring[next] = battery;
        next = (next + 1) % RecordsBeforeZero;
        count = std::min(count + 1, RecordsBeforeZero);
    }

    int64_t Sum() const { return sum; }
    qsizetype Count() const { return count; }

private:
    std::array<int32_t, RecordsBeforeZero> ring {};
    qsizetype next = 0;
    qsizetype count = 0;
    int64_t sum = 0;
};

QString percentageText(float percentage)
{
    std::array<char, 32> text {};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), percentage);
    return QString::fromLatin1(text.data(), result.ptr - text.data());
}

} // namespace

template <class Record> QList<Record> DataOverhead::decodeLog(QByteArrayView stream, LogTotals &totals)
{
    constexpr qsizetype packetLength = LogLayout<Record>::PacketLength;
    QList<Record> decoded;
    decoded.reserve(stream.size() / packetLength);
    HugePages::Advise(decoded.data(), size_t(decoded.capacity()) * sizeof(Record));
    // Filters close in the order they were opened; a filter opened later never fills up first.
    std::vector<ZeroBatteryFilter<Record>> open;
    RecentBatteries recent;

    const auto decodeAt = [&](const char *at) {
        const QByteArrayView candidate(at, stream.data() + stream.size() - at);
        if (candidate.size() < packetLength)
            return;
        if (qsizetype(DeclaredPacketLength(candidate)) != packetLength)
            return;
        if (CRCUtility::ComputeChecksum(candidate.first(packetLength - 1))
            != ByteFields::ByteAt(candidate, packetLength - 1)) {
            ++PacketsCorrupt;
            ++totals.bad;
            return;
        }
        const Record record = Readlogs<Record>(candidate.sliced(4, packetLength - OverHeadLength), sample);
        ++totals.good;
        decoded.append(record);

        if (record.SensorBattery == 0) {
            open.emplace_back(decoded.size() - 1, recent.Sum(), recent.Count());
            if constexpr (LogLayout<Record>::ZeroRecordTakesANumber)
                ++sample;
            return;
        }
        recent.push(record.SensorBattery);
        // Visit the open filters in order, keeping those that stay open.
        auto kept = open.begin();
        for (ZeroBatteryFilter<Record> &filter : open) {
            if (filter.BufferLength() < FilterBufferSize) {
                filter.AddToBuffer(record);
                *kept++ = filter;
            } else {
                filter.calculateAvgBattery(decoded);
            }
        }
        open.erase(kept, open.end());
        ++sample;
    };
    // Every start byte begins a candidate packet; one cut off by the stream's end is none.
    const char *const stop = stream.data() + stream.size();
    for (const char *at = stream.data(); at < stop; ++at) {
        at = static_cast<const char *>(std::memchr(at, static_cast<int>(StartByte), stop - at));
        if (!at)
            break;
        decodeAt(at);
    }
    for (const ZeroBatteryFilter<Record> &filter : open)
        filter.calculateAvgBattery(decoded);
    return decoded;
}

QList<SensorMinimal> DataOverhead::UnWrapLogData(QByteArrayView ReadBytes)
{
    LogTotals totals;
    return decodeLog<SensorMinimal>(ReadBytes, totals);
}

QList<SensorAndDiagnostics> DataOverhead::UnWrapLogData2(QByteArrayView ReadBytes)
{
    Logging::WriteToLogs(QStringLiteral("Decoding downloaded data"));
    LogTotals totals;
    QList<SensorAndDiagnostics> decoded = decodeLog<SensorAndDiagnostics>(ReadBytes, totals);
    const int64_t total = totals.good + totals.bad;
    // Nothing decoded is no bad packet at all, not a division by zero.
    const float percentage
        = total == 0 ? 0.0f : static_cast<float>(totals.bad) / static_cast<float>(total) * 100.0f;
    Logging::WriteToLogs(QStringLiteral("Total packets decoded: %1\t Bad packets: %2\t Percentage: %3%")
                             .arg(total)
                             .arg(totals.bad)
                             .arg(percentageText(percentage)));
    Logging::WriteToLogs(
        QStringLiteral("Size of good packets: %1 bytes").arg(totals.good * GlobalValues::BufferSize));
    return decoded;
}
