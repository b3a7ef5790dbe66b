/*
 * Downloads a log over a simulated robot link and decodes it, so the download path and both log
 * decoders are checked together against the values of SensorLog::Sample. The firmware version
 * passed to downloadedLog decides the record layout, and the test has to choose the matching
 * decoder: UnWrapLogData for version 6, UnWrapLogData2 for version 93. Both tests then use
 * expectRecordedValues for the fields the two layouts share and check the remaining ones
 * themselves.
 */
#include "ApplicationLog.h"
#include "RobotLink.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "support/Await.h"

#include <gtest/gtest.h>

namespace {

constexpr int Records = 60;
// The zero record's averaging window runs from 15 to 25. It has to stay clear of the corrupt
// record and of both ends of the log, or averagedBattery would list the wrong neighbours.
constexpr int ZeroBatteryRecord = 20;
constexpr int CorruptRecord = 40;

// A log downloaded whole from a robot of this firmware version with one zero-battery record and one
// packet with a bad CRC.
QByteArray downloadedLog(uint16_t firmwareVersion)
{
    RobotOptions options;
    options.FirmwareVersion = firmwareVersion;
    options.LogRecords = Records;
    options.ZeroBatteryRecords = { ZeroBatteryRecord };
    options.CorruptRecords = { CorruptRecord };
    options.BytesPerSecond = 0;
    RobotLink link(options);
    GlobalValues::MaxRetries = 1;
    return Await(BluetoothCommunication::ReadLogData(
        DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::StartDownload),
        CancellationTokenSource()));
}

// The recorded samples the decoded list holds in order: all but the corrupt one.
QList<int> expectedSamples()
{
    // The zero-battery record stays in, because a replacement takes its place. The result has 59
    // numbers, and from position 40 on each is one more than its position.
    QList<int> numbers;
    for (int number = 0; number < Records; ++number)
        if (number != CorruptRecord)
            numbers << number;
    return numbers;
}

// The zero record's replacement averages the five records before it and the five after it.
int32_t averagedBattery()
{
    int32_t sum = 0;
    for (int number : { 15, 16, 17, 18, 19, 21, 22, 23, 24, 25 })
        sum += SensorLog::Sample(number).SensorBattery;
    return sum / 10;
}

template <class Record> void expectRecordedValues(const QList<Record> &decoded)
{
    const QList<int> numbers = expectedSamples();
    // A size mismatch ends the comparison here, since the loop uses positions of one list to index
    // the other.
    ASSERT_EQ(decoded.size(), numbers.size());
    for (qsizetype at = 0; at < decoded.size(); ++at) {
        const LogSample sample = SensorLog::Sample(numbers[at]);
        SCOPED_TRACE(testing::Message() << "sample " << numbers[at]);
        EXPECT_EQ(decoded[at].RTC, sample.RTC);
        // Recorded angles are in sixteenths of the decoded unit, and the integer division drops
        // the fraction toward zero as the decoder does.
        EXPECT_EQ(decoded[at].SensorEulerH, sample.SensorEulerH / 16);
        EXPECT_EQ(decoded[at].SensorEulerP, sample.SensorEulerP / 16);
        EXPECT_EQ(decoded[at].SensorDepth, sample.SensorDepth);
        EXPECT_EQ(decoded[at].RudderAngle, sample.RudderAngle);
        EXPECT_EQ(decoded[at].SensorBattery,
            numbers[at] == ZeroBatteryRecord ? averagedBattery() : int32_t { sample.SensorBattery });
    }
}

TEST(DownloadedLogDecoding, FirmwareBelowSevenGivesMinimalRecords)
{
    const QByteArray log = downloadedLog(6);
    ASSERT_EQ(log.size(), SensorLog::PageSize + 1);
    DataOverhead decoder;
    const QList<Payloads::Read::SensorMinimal> decoded = decoder.UnWrapLogData(log);
    expectRecordedValues(decoded);
    for (qsizetype at = 0; at < decoded.size(); ++at)
        EXPECT_EQ(decoded[at].SensorGyrY, SensorLog::Sample(expectedSamples()[at]).SensorGyrY);
    // The zero record gives its number to the replacement and to the record after it.
    EXPECT_EQ(decoded[ZeroBatteryRecord].Sample, ZeroBatteryRecord);
    EXPECT_EQ(decoded[ZeroBatteryRecord + 1].Sample, ZeroBatteryRecord);
    EXPECT_EQ(decoder.PacketsCorrupt, 1);
}

TEST(DownloadedLogDecoding, FirmwareFromSevenGivesRecordsWithDiagnostics)
{
    // Entries left by earlier tests would be counted at the end, so the log is emptied before the
    // download.
    ApplicationLog::Clear();
    const QByteArray log = downloadedLog(93);
    ASSERT_EQ(log.size(), SensorLog::PageSize + 1);
    DataOverhead decoder;
    const QList<Payloads::Read::SensorAndDiagnostics> decoded = decoder.UnWrapLogData2(log);
    expectRecordedValues(decoded);
    for (qsizetype at = 0; at < decoded.size(); ++at) {
        const LogSample sample = SensorLog::Sample(expectedSamples()[at]);
        EXPECT_EQ(decoded[at].Ms_Timer, sample.Ms_Timer);
        EXPECT_EQ(decoded[at].SensorDiagnostics, sample.SensorDiagnostics);
    }
    EXPECT_EQ(decoded[ZeroBatteryRecord].Sample, ZeroBatteryRecord);
    // Here the zero record uses up its number, so the next record moves on to 21, unlike in the
    // minimal layout.
    EXPECT_EQ(decoded[ZeroBatteryRecord + 1].Sample, ZeroBatteryRecord + 1);
    // The total includes the corrupt packet: 59 good and 1 bad make 60. The text stops before the
    // percentage, so it matches just the beginning of the logged line.
    EXPECT_EQ(
        ApplicationLog::Count(QStringLiteral("Total packets decoded: %1\t Bad packets: 1\t").arg(Records)),
        1);
}

} // namespace
