/*
 * Checks how DeviceConfig and Sensor turn the raw bytes of an answer into fields. Each test builds
 * a payload, sets bytes at fixed offsets and compares the fields that come out, so the offsets
 * here pin down the layout. A configuration answer needs at least 24 bytes and a sensor answer 53:
 * a shorter one raises std::out_of_range, while one additional byte does no harm.
 */
#include "link/ReadDeviceConfig.h"
#include "link/ReadSensor.h"

#include <gtest/gtest.h>
#include <stdexcept>

using Payloads::Read::DeviceConfig;
using Payloads::Read::Sensor;

namespace {

// Writes the low byte first: 903 is 0x0387 and becomes 87 03. The array is taken by value, so the
// caller's stays unchanged and calls can be nested.
QByteArray withWord(QByteArray bytes, int offset, uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
    return bytes;
}

// The hex pairs land in the order written, so "000000FF" at offset 0 puts FF into byte 3, the
// highest byte of that field. The length stays the same as long as the value fits behind the
// offset.
QByteArray withBytes(QByteArray bytes, int offset, const char *hex)
{
    const QByteArray value = QByteArray::fromHex(hex);
    bytes.replace(offset, value.size(), value);
    return bytes;
}

} // namespace

TEST(DeviceConfigAnswer, VersionTexts)
{
    // The text is value / 100, a dot and value % 100 without a leading zero: 903 gives 9 and 3,
    // 910 gives 9 and 10, 1001 gives 10 and 1.
    const std::pair<uint16_t, const char *> versions[] = {
        { 903, "v9.3" },
        { 910, "v9.10" },
        { 1001, "v10.1" },
        { 7, "v0.7" },
        { 6, "v0.6" },
        { 1510, "v15.10" },
        { 0, "v0.0" },
    };
    for (const auto &[value, text] : versions) {
        const DeviceConfig config = DeviceConfig::ReadFromByteArray(withWord(QByteArray(24, '\0'), 6, value));
        EXPECT_EQ(config.SWVersion, text) << value;
        EXPECT_EQ(config.SWVersion_int, value);
        // Bytes 4 and 5 are still zero, so the word at offset 6 has not reached the hardware
        // version.
        EXPECT_EQ(config.HWVersion, "v0.0");
    }
}

TEST(DeviceConfigAnswer, FieldsAreLittleEndianAndOneByteFieldsWiden)
{
    QByteArray payload(24, '\0');
    // Each byte is its own offset plus 0xE0, so a wrong value shows where it was read: bytes 4 and
    // 5 are E4 and E5 and give 0xE5E4. All have their top bit set, so a one-byte field widened
    // with its sign would not match.
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i + 0xE0);
    const DeviceConfig config = DeviceConfig::ReadFromByteArray(payload);
    EXPECT_EQ(config.HWVersion_int, 0xE5E4);
    EXPECT_EQ(config.MemoryTotal, 0xE9E8);
    EXPECT_EQ(config.MemorySensor, 0xEBEA);
    EXPECT_EQ(config.MemorySettings, 0xEDEC);
    EXPECT_EQ(config.MemoryDiagnostics, 0xEFEE);
    EXPECT_EQ(config.BTStreamFreq, 0xF0);
    EXPECT_EQ(config.BTDownloadFreq, 0xF1);
    EXPECT_EQ(config.DepthFilterLength, 0xF2);
    EXPECT_EQ(config.LoggingFreq, 0xF3);
    EXPECT_EQ(config.BatteryLimitLow, 0xF5F4);
    EXPECT_EQ(config.BatteryLimitHigh, 0xF7F6);
}

TEST(DeviceConfigAnswer, PayloadLength)
{
    // With 23 bytes only the high byte of the last word, at offset 22, is lacking.
    EXPECT_THROW(DeviceConfig::ReadFromByteArray(QByteArray(23, '\0')), std::out_of_range);
    EXPECT_THROW(DeviceConfig::ReadFromByteArray({}), std::out_of_range);
    QByteArray longer = withWord(QByteArray(25, '\0'), 22, 17000);
    longer[24] = char(0x7F);
    EXPECT_EQ(DeviceConfig::ReadFromByteArray(longer).BatteryLimitHigh, 17000);
}

TEST(DeviceConfigAnswer, LogText)
{
    QByteArray payload = withWord(withWord(QByteArray(24, '\0'), 4, 102), 6, 903);
    payload = withWord(payload, 10, 3);
    payload[19] = 5;
    payload = withWord(withWord(payload, 20, 12000), 22, 17000);
    EXPECT_EQ(DeviceConfig::ReadFromByteArray(payload).ToString(),
        "\n\t\t\t\tHardware version: v1.2\n\t\t\t\tFirmware version: v9.3\n\t\t\t\tMemory total: 0\n"
        "\t\t\t\tMemory sensor: 3\n\t\t\t\tMemory settings: 0\n\t\t\t\tMemory diagnostics: 0\n"
        "\t\t\t\tBluetooth stream frequency: 0\n\t\t\t\tBluetooth download frequency: 0\n"
        "\t\t\t\tDepth filter length: 0\n\t\t\t\tLogging frequency: 5\n\t\t\t\tBattery limit low: 12000\n"
        "\t\t\t\tBattery limit high: 17000\n");
}

TEST(SensorAnswer, CalibrationStatusesAreTheBitPairsOfOneByte)
{
    QByteArray payload(53, '\0');
    // 0xE4 is 11 10 01 00 in bits. Read from the lowest pair up, that gives 0, 1, 2 and 3, so
    // swapped pairs would show.
    payload[34] = char(0xE4);
    const Sensor sensor = Sensor::ReadFromByteArray(payload);
    EXPECT_EQ(sensor.SensorSysCalStatus, 0u);
    EXPECT_EQ(sensor.SensorAccelerometerCalStatus, 1u);
    EXPECT_EQ(sensor.SensorGyrCalStatus, 2u);
    EXPECT_EQ(sensor.SensorMagnetCalStatus, 3u);
}

// The bytes are little-endian, so the fourth one decides: 7F there still gives 0x7FFFFFFF, the
// largest value accepted, while 80 sets bit 31 and raises std::overflow_error.
TEST(SensorAnswer, ThirtyTwoBitFieldsOverflowWhenBit31IsSet)
{
    const QByteArray zero(53, '\0');
    const struct {
        int offset;
        const char *bytes;
        uint32_t value; // 0 with overflow
        bool overflows;
    } cases[] = {
        { 35, "01000000", 1, false },
        { 35, "00000001", 16777216, false },
        { 35, "FFFFFF7F", 0x7FFFFFFF, false },
        { 35, "00000080", 0, true },
        { 39, "00000080", 0, true },
        { 39, "00000001", 16777216, false },
        { 0, "000000FF", 0, true },
        { 0, "78563412", 0x12345678, false },
    };
    for (const auto &c : cases) {
        const QByteArray payload = withBytes(zero, c.offset, c.bytes);
        if (c.overflows) {
            EXPECT_THROW(Sensor::ReadFromByteArray(payload), std::overflow_error)
                << c.offset << " " << c.bytes;
            continue;
        }
        const Sensor sensor = Sensor::ReadFromByteArray(payload);
        // The offset picks the field to compare: 0 is the clock, 35 the pressure and 39 the
        // temperature. A case at another offset needs a branch of its own here.
        const uint32_t read = c.offset == 0 ? sensor.RTC
            : c.offset == 35                ? sensor.SensorPressure
                                            : sensor.SensorTemperature;
        EXPECT_EQ(read, c.value) << c.offset << " " << c.bytes;
    }
}

TEST(SensorAnswer, TwoByteFieldsAreUnsignedAndUnscaled)
{
    QByteArray payload(53, '\0');
    payload = withWord(payload, 4, 0xFFFF);
    payload = withWord(payload, 32, 0x8001);
    payload = withWord(payload, 43, 0x1234);
    payload = withWord(payload, 47, 16500);
    // This word fills bytes 51 and 52, the last two of the 53.
    payload = withWord(payload, 51, 0xFFFE);
    const Sensor sensor = Sensor::ReadFromByteArray(payload);
    EXPECT_EQ(sensor.SensorEulerH, 0xFFFFu);
    EXPECT_EQ(sensor.SensorAccelerationLinearZ, 0x8001u);
    EXPECT_EQ(sensor.SensorDepth, 0x1234u);
    EXPECT_EQ(sensor.SensorBattery, 16500u);
    EXPECT_EQ(sensor.CurrentSp, 0xFFFEu);
}

TEST(SensorAnswer, ShortPayloadIsAnIndexErrorBeforeAnyField)
{
    // The clock would overflow, but the missing last byte is found first.
    QByteArray payload = withBytes(QByteArray(52, '\0'), 0, "000000FF");
    EXPECT_THROW(Sensor::ReadFromByteArray(payload), std::out_of_range);
    EXPECT_NO_THROW(Sensor::ReadFromByteArray(QByteArray(54, '\0')));
}
