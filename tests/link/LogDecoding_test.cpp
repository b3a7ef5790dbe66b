/*
 * Feeds hand-built byte streams to the two log decoders, UnWrapLogData for 26-byte records and
 * UnWrapLogData2 for 24-byte ones, and compares the lists they return. Most tests build records
 * with logRecord, frame and join them into a stream, decode it and reduce the result to Entry
 * values, which carry just the clock, the sample number and the battery. The clock is written by
 * the test and names the record, while the sample number is given by the decoder, so comparing the
 * two shows skipped and renumbered records. Zero-battery handling is also checked on random
 * streams against referenceFiltering, a slower model of the same rules.
 */
#include "link/DataOverhead.h"
#include "robot-sim/RobotPacket.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;

namespace {

constexpr uint8_t DownloadType = 0x0A;

// Writes the low byte first, the order the record readers expect: 0x8000 becomes 00 80. The record
// must already reach past offset + 1.
void putWord(QByteArray &record, int offset, uint16_t value)
{
    record[offset] = char(value & 0xFF);
    record[offset + 1] = char(value >> 8);
}

// A record numbered by its clock, with the given battery; the battery sits at byte 20 of the
// 26-byte layout and at byte 12 of the 24-byte one.
QByteArray logRecord(qsizetype length, int32_t clock, uint16_t battery)
{
    QByteArray record(length, '\0');
    // Just the low sixteen bits of the clock are stored and the upper two bytes stay 0, so clocks
    // must lie between 0 and 65535 to come back unchanged.
    putWord(record, 0, uint16_t(clock));
    putWord(record, length == SensorMinimal::RecordLength ? 20 : 12, battery);
    return record;
}

// What the tests compare of a decoded record. Clock and sample are equal until a record is skipped
// or a zero-battery record leaves its number to the next one.
struct Entry {
    int32_t clock;
    int32_t sample;
    int32_t battery;
    bool operator==(const Entry &) const = default;
};

// Lets a failed comparison print readable entries. It sits in the namespace of Entry so that the
// test library finds it by argument-dependent lookup.
std::ostream &operator<<(std::ostream &out, const Entry &entry)
{
    return out << "{clock " << entry.clock << ", sample " << entry.sample << ", battery " << entry.battery
               << "}";
}

// Packets of records numbered 0, 1, ... by their clock, closed by one more start byte so that the
// last packet is taken too.
QByteArray logStream(qsizetype recordLength, const std::vector<uint16_t> &batteries)
{
    QByteArray stream;
    for (size_t clock = 0; clock < batteries.size(); ++clock)
        stream
            += RobotPacket::Frame(DownloadType, 0, logRecord(recordLength, int32_t(clock), batteries[clock]));
    return stream + char(0xAA);
}

// Works for both record types because each has RTC, Sample and SensorBattery.
template <class Record> std::vector<Entry> entries(const QList<Record> &records)
{
    std::vector<Entry> result;
    for (const Record &record : records)
        result.push_back({ record.RTC, record.Sample, record.SensorBattery });
    return result;
}

// A new decoder for each call keeps numbering and counters of one stream out of the next.
std::vector<Entry> decodeMinimal(const std::vector<uint16_t> &batteries)
{
    return entries(DataOverhead().UnWrapLogData(logStream(SensorMinimal::RecordLength, batteries)));
}

std::vector<Entry> decodeWithDiagnostics(const std::vector<uint16_t> &batteries)
{
    return entries(DataOverhead().UnWrapLogData2(logStream(SensorAndDiagnostics::RecordLength, batteries)));
}

// The zero-battery filtering done the plain way: buffers of whole records, and replacements
// inserted into the list before the records that followed their zero record.
std::vector<Entry> referenceFiltering(const std::vector<uint16_t> &batteries, bool zeroRecordTakesANumber)
{
    struct Filter {
        std::vector<Entry> buffer;
        Entry zero;
        // How many records were decoded after the zero record while the filter was collecting. It
        // gives the insertion point as a distance from the end of the list.
        size_t insertAt = 0;
        Entry replacement() const
        {
            int64_t sum = 0;
            for (const Entry &entry : buffer)
                sum += entry.battery;
            // The replacement keeps the clock and sample number of the zero record and changes
            // just the battery. The average is cut to a whole number, and an empty buffer, as in a
            // stream of zero records alone, gives 0 instead of a division by zero.
            Entry result = zero;
            result.battery = buffer.empty() ? 0 : int32_t(sum / int64_t(buffer.size()));
            return result;
        }
    };
    std::vector<Entry> decoded;
    std::vector<Filter> open;
    int32_t sample = 0;
    for (size_t clock = 0; clock < batteries.size(); ++clock) {
        const Entry entry { int32_t(clock), sample, batteries[clock] };
        if (entry.battery == 0) {
            const size_t before = std::min<size_t>(5, decoded.size());
            open.push_back(
                { std::vector<Entry>(decoded.end() - static_cast<std::ptrdiff_t>(before), decoded.end()),
                    entry });
            sample += zeroRecordTakesANumber;
            // A zero record neither fills nor closes the filters already open, so a run of them
            // ends up with the same later neighbours.
            continue;
        }
        decoded.push_back(entry);
        std::vector<Filter> stillOpen;
        for (Filter &filter : open) {
            // A full filter is closed by the next non-zero record, which does not enter the
            // average.
            if (filter.buffer.size() < 10) {
                filter.buffer.push_back(entry);
                ++filter.insertAt;
                stillOpen.push_back(filter);
            } else {
                // The closing record is already in the list, hence the extra 1. With five records
                // before and five after, the list has 11 entries and the replacement goes to 11 -
                // 6 = 5, right behind the first five. Filters close in the order they were opened,
                // so an insertion lands ahead of the places still to be filled and leaves their
                // distance from the end unchanged.
                decoded.insert(
                    decoded.end() - static_cast<std::ptrdiff_t>(filter.insertAt + 1), filter.replacement());
            }
        }
        open = stillOpen;
        ++sample;
    }
    // At the end of the stream the open filters average what they have. No closing record was
    // added, so the distance is insertAt without the extra 1.
    for (const Filter &filter : open)
        decoded.insert(decoded.end() - static_cast<std::ptrdiff_t>(filter.insertAt), filter.replacement());
    return decoded;
}

// Exactly as long as the bytes, so that a read past the end shows under the address sanitizer.
struct ExactBytes {
    explicit ExactBytes(const QByteArray &bytes)
        : storage(bytes.begin(), bytes.end())
    {
    }
    // The view points into storage, so the ExactBytes object must outlive it.
    QByteArrayView view() const { return QByteArrayView(storage.data(), qsizetype(storage.size())); }
    std::vector<char> storage;
};

} // namespace

TEST(LogDecoding, StreamsWithoutAWholePacketDecodeToNothing)
{
    const QByteArray streams[] = { {}, QByteArray::fromHex("01 02 03"), QByteArray::fromHex("AA") };
    for (const QByteArray &stream : streams) {
        EXPECT_TRUE(DataOverhead().UnWrapLogData(stream).isEmpty());
        EXPECT_TRUE(DataOverhead().UnWrapLogData2(stream).isEmpty());
    }
}

// A framed 26-byte record takes 31 bytes. No start byte has to follow the last packet, and a
// packet cut to 30 bytes is dropped without counting as corrupt. A whole packet whose checksum
// fails is dropped and counted.
TEST(LogDecoding, TheLastPacketIsTakenWhenItIsWholeAndItsCrcChecks)
{
    QByteArray packets;
    for (int clock = 0; clock < 3; ++clock)
        packets += RobotPacket::Frame(DownloadType, 0, logRecord(26, clock, 100));
    QByteArray badLast = packets;
    // Inverting every bit guarantees a checksum different from the right one.
    badLast.back() = char(~badLast.back());
    const std::vector<Entry> three { { 0, 0, 100 }, { 1, 1, 100 }, { 2, 2, 100 } };
    const std::vector<Entry> two { { 0, 0, 100 }, { 1, 1, 100 } };
    const struct {
        const char *name;
        QByteArray stream;
        std::vector<Entry> expected;
        int32_t corrupt;
    } cases[] = {
        { "three packets and one byte", packets + char(0x01), three, 0 },
        { "three packets, nothing after", packets, three, 0 },
        { "a fourth packet cut short",
            packets + RobotPacket::Frame(DownloadType, 0, logRecord(26, 3, 100)).first(30), three, 0 },
        { "the last packet's CRC fails", badLast, two, 1 },
        { "a single packet", packets.first(31), { { 0, 0, 100 } }, 0 },
    };
    for (const auto &c : cases) {
        const ExactBytes bytes(c.stream);
        DataOverhead decoder;
        EXPECT_EQ(entries(decoder.UnWrapLogData(bytes.view())), c.expected) << c.name;
        EXPECT_EQ(decoder.PacketsCorrupt, c.corrupt) << c.name;
    }
}

TEST(LogDecoding, ZeroBatteryRecordTakesTheAverageOfTheRecordsAroundIt)
{
    // r0..r4, a zero record, r5..r10.
    const std::vector<uint16_t> batteries { 100, 200, 300, 400, 500, 0, 600, 700, 800, 900, 1000, 5000 };
    // The sum is 5500, so the average is 550. The last record, 5000, is the sixth after the zero
    // record and stays out; with it the result would be 10500 / 11 = 954.
    const int32_t average = (100 + 200 + 300 + 400 + 500 + 600 + 700 + 800 + 900 + 1000) / 10;

    const std::vector<Entry> minimal = decodeMinimal(batteries);
    ASSERT_EQ(minimal.size(), batteries.size());
    EXPECT_EQ(minimal[5], (Entry { 5, 5, average }));
    EXPECT_EQ(minimal[6], (Entry { 6, 5, 600 })); // the zero record's number is taken again
    // Twelve records share eleven numbers in this layout, so the last one is 10.
    EXPECT_EQ(minimal[11], (Entry { 11, 10, 5000 }));

    const std::vector<Entry> withDiagnostics = decodeWithDiagnostics(batteries);
    ASSERT_EQ(withDiagnostics.size(), batteries.size());
    EXPECT_EQ(withDiagnostics[5], (Entry { 5, 5, average }));
    EXPECT_EQ(withDiagnostics[6], (Entry { 6, 6, 600 }));
    EXPECT_EQ(withDiagnostics[11], (Entry { 11, 11, 5000 }));
}

// With fewer than ten neighbours the average covers those there are. In the first case the seven
// batteries add up to 281, and 281 / 7 is cut to 40; in the last, (7 + 9) / 2 = 8 comes from later
// records alone.
TEST(LogDecoding, StreamEndingSoonAfterAZeroRecord)
{
    const struct {
        const char *name;
        std::vector<uint16_t> batteries;
        std::vector<Entry> expected;
    } cases[] = {
        { "two records after it", { 10, 20, 30, 40, 50, 0, 60, 71 },
            { { 0, 0, 10 }, { 1, 1, 20 }, { 2, 2, 30 }, { 3, 3, 40 }, { 4, 4, 50 }, { 5, 5, 40 },
                { 6, 6, 60 }, { 7, 7, 71 } } },
        { "zero record alone", { 0 }, { { 0, 0, 0 } } },
        { "only zero records", { 0, 0 }, { { 0, 0, 0 }, { 1, 1, 0 } } },
        { "zero record first", { 0, 7, 9 }, { { 0, 0, 8 }, { 1, 1, 7 }, { 2, 2, 9 } } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeWithDiagnostics(c.batteries), c.expected) << c.name;
}

// Many and overlapping zero records, runs of them, and streams that end while filters are open:
// the one-pass decoder must give what plain list insertion gives.
TEST(LogDecoding, ZeroFilteringMatchesPlainInsertion)
{
    // The fixed seed makes each run draw the same streams, so the round number in a failure
    // message is enough to find the stream again.
    QRandomGenerator random(2024);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 1 to 79, which includes streams too short to fill a filter.
        std::vector<uint16_t> batteries(random.bounded(1, 80));
        const int zeroPercent = random.bounded(5, 70);
        // Non-zero batteries start at 1, as 0 would open a filter, and stay below 0x8000, where
        // the 26-byte reader throws an overflow.
        for (uint16_t &battery : batteries)
            battery = random.bounded(100) < zeroPercent ? 0 : uint16_t(random.bounded(1, 0x7FFF));
        ASSERT_EQ(decodeMinimal(batteries), referenceFiltering(batteries, false)) << "round " << round;
        ASSERT_EQ(decodeWithDiagnostics(batteries), referenceFiltering(batteries, true)) << "round " << round;
    }
}

// The percentage is bad packets out of all packets, in single precision: 1 of 3 prints as
// 33.333336. With no packets at all it must be 0 and not the result of 0 / 0.
TEST(LogDecoding, BadPacketsAreSkippedAndCounted)
{
    const struct {
        int good;
        int bad;
        const char *percentage;
    } cases[] = { { 98, 2, "2" }, { 2, 1, "33.333336" }, { 5, 0, "0" }, { 0, 0, "0" } };
    for (const auto &c : cases) {
        QByteArray stream;
        for (int i = 0; i < c.good + c.bad; ++i) {
            QByteArray packet = RobotPacket::Frame(DownloadType, 0, logRecord(24, i, 100));
            // Spoils the packets at positions 1, 3 and so on until the wanted number is reached,
            // so a good packet comes before each bad one and decoding has to carry on past it.
            if (i % 2 == 1 && i / 2 < c.bad)
                packet.back() = char(~packet.back());
            stream += packet;
        }
        stream += char(0xAA);
        DataOverhead decoder;
        // Has to exist before the decode starts, or the first message would be missed.
        const LogCapture log;
        EXPECT_EQ(decoder.UnWrapLogData2(stream).size(), c.good);
        EXPECT_EQ(decoder.PacketsCorrupt, c.bad);
        EXPECT_EQ(log.Texts(),
            QStringList({ "Decoding downloaded data",
                QStringLiteral("Total packets decoded: %1\t Bad packets: %2\t Percentage: %3%")
                    .arg(c.good + c.bad)
                    .arg(c.bad)
                    .arg(c.percentage),
                QStringLiteral("Size of good packets: %1 bytes").arg(c.good * 261) }));
    }
}

// The AA among the stray bytes looks like a start but begins no packet, and the decoder must still
// find the real packets after it. The 31-byte packet has the length of the other layout, so it is
// passed over without counting as corrupt. It takes no sample number either: the record with clock
// 2 gets number 1.
TEST(LogDecoding, BytesBetweenPacketsAndPacketsOfAnotherLengthAreSkipped)
{
    QByteArray stream = RobotPacket::Frame(DownloadType, 0, logRecord(24, 0, 100));
    stream += QByteArray::fromHex("01 AA 03");
    stream += RobotPacket::Frame(DownloadType, 0, logRecord(26, 1, 100)); // 31 bytes: not this layout
    stream += RobotPacket::Frame(DownloadType, 0, logRecord(24, 2, 100)) + char(0xAA);
    DataOverhead decoder;
    const std::vector<Entry> expected { { 0, 0, 100 }, { 2, 1, 100 } };
    EXPECT_EQ(entries(decoder.UnWrapLogData2(stream)), expected);
    EXPECT_EQ(decoder.PacketsCorrupt, 0);
}

TEST(LogDecoding, CandidatesRunningPastTheEndAreSkipped)
{
    // A framed 24-byte record needs 29 bytes. The longest stream here has 27 bytes and the closing
    // AA, 28 in all, so it is one short; such candidates are not counted as corrupt.
    const QByteArray truncated = RobotPacket::Frame(DownloadType, 0, logRecord(24, 0, 100)).first(20);
    const QByteArray streams[] = {
        QByteArray::fromHex("AA 0A AA"),
        QByteArray::fromHex("AA AA"),
        truncated + char(0xAA),
        RobotPacket::Frame(DownloadType, 0, logRecord(24, 0, 100)).first(27) + char(0xAA),
    };
    for (const QByteArray &stream : streams) {
        const ExactBytes bytes(stream);
        DataOverhead decoder;
        EXPECT_TRUE(decoder.UnWrapLogData2(bytes.view()).isEmpty()) << stream.toHex(' ').constData();
        EXPECT_TRUE(decoder.UnWrapLogData(bytes.view()).isEmpty());
        EXPECT_EQ(decoder.PacketsCorrupt, 0);
    }
}

TEST(LogDecoding, MinimalRecordFields)
{
    // The words are low byte first, so EFFF is 0xFFEF, or -17. Divided by 16 toward zero it gives
    // -1, where an arithmetic shift would give -2. The values also show the signs: FFFF in
    // SensorGyrX reads as 65535, while 0080 in RudderAngle reads as -32768.
    QByteArray record
        = QByteArray::fromHex("FFFFFFFF EFFF 0001 F0FF FFFF 0200 0300 FF7F 0500 0600 0080 0700");
    ASSERT_EQ(record.size(), 26);
    const QList<SensorMinimal> decoded
        = DataOverhead().UnWrapLogData(RobotPacket::Frame(DownloadType, 0, record) + char(0xAA));
    ASSERT_EQ(decoded.size(), 1);
    const SensorMinimal &r = decoded[0];
    EXPECT_EQ(r.RTC, -1);
    EXPECT_EQ(r.SensorEulerH, -1); // -17 / 16, toward zero
    EXPECT_EQ(r.SensorEulerR, 16);
    EXPECT_EQ(r.SensorEulerP, -1);
    EXPECT_EQ(r.SensorGyrX, 65535);
    EXPECT_EQ(r.SensorGyrY, 2);
    EXPECT_EQ(r.SensorGyrZ, 3);
    EXPECT_EQ(r.SensorDepth, 0x7FFF);
    EXPECT_EQ(r.SensorDepthFiltered, 5);
    EXPECT_EQ(r.SensorBattery, 6);
    EXPECT_EQ(r.RudderAngle, -32768);
    EXPECT_EQ(r.CurrentSp, 7);
}

TEST(LogDecoding, RecordWithDiagnosticsFields)
{
    // The two FFFF words are equal in bytes but not in meaning: as battery they read 65535, as
    // rudder angle -1. Battery and set point may use all sixteen bits here, while in the 26-byte
    // layout both overflow from 0x8000. The two diagnostics fields take one byte each.
    QByteArray record = QByteArray::fromHex("78563412 1000 EFFF 2000 FF7F FFFF FFFF FEFF FE 01 FFFFFF7F");
    ASSERT_EQ(record.size(), 24);
    const QList<SensorAndDiagnostics> decoded
        = DataOverhead().UnWrapLogData2(RobotPacket::Frame(DownloadType, 0, record) + char(0xAA));
    ASSERT_EQ(decoded.size(), 1);
    const SensorAndDiagnostics &r = decoded[0];
    EXPECT_EQ(r.RTC, 0x12345678);
    EXPECT_EQ(r.SensorEulerH, 1);
    EXPECT_EQ(r.SensorEulerR, -1);
    EXPECT_EQ(r.SensorEulerP, 2);
    EXPECT_EQ(r.SensorDepth, 0x7FFF);
    EXPECT_EQ(r.SensorBattery, 65535);
    EXPECT_EQ(r.RudderAngle, -1);
    EXPECT_EQ(r.CurrentSp, 65534);
    EXPECT_EQ(r.SensorDiagnostics, 254);
    EXPECT_EQ(r.ControlDiagnostics, 1);
    EXPECT_EQ(r.Ms_Timer, 0x7FFFFFFF);
}

// Tells whether reading the record overflows. Just that exception is caught, so a different one,
// such as out_of_range for a short record, still fails the test.
template <class Record> bool overflows(const QByteArray &record)
{
    try {
        Record::ReadFromByteArray(record, 0);
        return false;
    } catch (const std::overflow_error &) {
        return true;
    }
}

TEST(LogDecoding, CheckedFieldsOverflowFrom0x8000)
{
    // The offsets are those of the fields that must stay within 0x7FFF: four in the 26-byte
    // layout, but depth alone in the 24-byte one.
    const struct {
        const char *name;
        qsizetype length;
        int offset;
    } cases[] = {
        { "depth", 26, 16 },
        { "filtered depth", 26, 18 },
        { "battery", 26, 20 },
        { "set point", 26, 24 },
        { "depth", 24, 10 },
    };
    for (const auto &c : cases)
        for (const uint16_t value : { 0x7FFF, 0x8000, 0xFFFF }) {
            QByteArray record = logRecord(c.length, 1, 100);
            // Comes after logRecord so that, in the battery case, the tested value replaces the
            // 100 written there.
            putWord(record, c.offset, value);
            const bool overflow
                = c.length == 26 ? overflows<SensorMinimal>(record) : overflows<SensorAndDiagnostics>(record);
            EXPECT_EQ(overflow, value > 0x7FFF) << c.name << " " << c.length << " " << value;
        }
}

// A packet with a good checksum but a field out of range is not skipped like a corrupt one. The
// exception leaves the decoder, and the caller gets none of the records before it, here the two
// with batteries 100 and 200.
TEST(LogDecoding, FieldOutOfRangeEndsTheDecode)
{
    QByteArray minimal = logRecord(26, 2, 100);
    putWord(minimal, 16, 0xFFFF);
    EXPECT_THROW(DataOverhead().UnWrapLogData(
                     logStream(26, { 100, 200 }) + RobotPacket::Frame(DownloadType, 0, minimal) + char(0xAA)),
        std::overflow_error);
    QByteArray withDiagnostics = logRecord(24, 2, 100);
    putWord(withDiagnostics, 10, 0xFFFF);
    EXPECT_THROW(
        DataOverhead().UnWrapLogData2(RobotPacket::Frame(DownloadType, 0, withDiagnostics) + char(0xAA)),
        std::overflow_error);
}

// One byte less than the layout needs must throw instead of reading past the end. Readlogs puts
// its second argument into the record as the sample number, which is not part of the stored bytes.
TEST(LogDecoding, RecordReadersNeedTheirLastByte)
{
    EXPECT_THROW(SensorMinimal::ReadFromByteArray(QByteArray(25, '\0'), 0), std::out_of_range);
    EXPECT_THROW(SensorAndDiagnostics::ReadFromByteArray(QByteArray(23, '\0'), 0), std::out_of_range);
    EXPECT_EQ(DataOverhead::Readlogs<SensorAndDiagnostics>(QByteArray(24, '\0'), 41).Sample, 41);
}
