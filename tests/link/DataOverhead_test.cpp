/*
 * Checks both directions of the packet layer: commands are wrapped and compared byte by byte, and
 * answers built with RobotPacket::Frame are unwrapped and identified by the variant alternative
 * they give. A packet is the start byte AA, a type byte, two bytes shared by sequence number and
 * length, the payload and a closing checksum, so one without payload has 5 bytes. Outgoing
 * sequence numbers come from the static counter WriteWatchDog, which outlives each test, so a test
 * that depends on its value sets it first.
 */
#include "link/CRCUtility.h"
#include "link/DataOverhead.h"
#include "robot-sim/RobotPacket.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray deviceConfigPayload()
{
    // The version is stored low byte first: 0x87 + 0x03 * 256 = 903, which the decoding test reads
    // back as v9.3.
    QByteArray payload(24, '\0');
    payload[6] = char(0x87); // firmware version 903
    payload[7] = char(0x03);
    return payload;
}

} // namespace

TEST(DataOverhead, ReadRequestsCarryTheAdvancingSequenceNumber)
{
    // The counter advances before it is used, so from 0 the first packet carries 1. The number
    // fills the high half of the third byte: 10, 20, 30.
    DataOverhead::WriteWatchDog = 0;
    EXPECT_EQ(DataOverhead::WrapDataOverHead(false, MessageType::Device_Config).toHex(' '), "aa 00 10 05 19");
    EXPECT_EQ(
        DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config).toHex(' '), "aa 02 20 05 db");
    EXPECT_EQ(DataOverhead::WrapDataOverHead(false, MessageType::Sensor_Data).toHex(' '), "aa 04 30 05 6a");
    EXPECT_EQ(DataOverhead::WriteWatchDog, 3u);
}

TEST(DataOverhead, SequenceNumberWrapsAfterFifteen)
{
    // From 14 the next packet carries 15; the following number, 16, does not fit in four bits and
    // goes out as 0.
    DataOverhead::WriteWatchDog = 14;
    const uint8_t expected[] = { 15, 0, 1, 2 };
    for (const uint8_t sequence : expected) {
        const QByteArray packet = DataOverhead::WrapDataOverHead(false, MessageType::Device_Config);
        EXPECT_EQ(uint8_t(packet[2]) >> 4, sequence);
        EXPECT_EQ(uint8_t(packet[2]) & 0x0F, 0);
    }
}

// The type byte is twice the message type plus 1 for a write, and the length is the record plus 5:
// 16 + 5 = 21, 24 + 5 = 29, 5 + 5 = 10. Diagnostics and echo writes carry no payload, so the
// command passed with echo is dropped and that packet stays at 5 bytes.
TEST(DataOverhead, WritesCarryTheirRecordAndLength)
{
    Payloads::Write::DeviceConfig command;
    command.LoggingFreq = 5;
    const Payloads::Write::OperatingConfig config(
        Payloads::Read::OperatingConfig(), false, false, true, false);
    Payloads::Write::Sensor manual;
    manual.ManualDepth = 0x1234;
    const struct {
        MessageType type;
        PayloadRecord record;
        qsizetype length;
        uint8_t typeByte;
        QByteArray payload;
    } cases[] = {
        { MessageType::Device_Config, command, 21, 0x01,
            Payloads::Write::DeviceConfig::WriteToByteArray(command) },
        { MessageType::Operating_Config, config, 29, 0x03,
            Payloads::Write::OperatingConfig::WriteToByteArray(config) },
        { MessageType::Sensor_Data, manual, 10, 0x05, Payloads::Write::Sensor::WriteToByteArray(manual) },
        { MessageType::Diagnostics, {}, 5, 0x07, {} },
        { MessageType::Echo, command, 5, 0x0F, {} },
    };
    for (const auto &c : cases) {
        const QByteArray packet = DataOverhead::WrapDataOverHead(true, c.type, c.record);
        // A wrong size ends the test here, before the checks below index into the packet.
        ASSERT_EQ(packet.size(), c.length) << int(c.type);
        EXPECT_EQ(uint8_t(packet[1]), c.typeByte);
        // The low half of this byte holds the top four bits of the length, which are 0 for lengths
        // below 256.
        EXPECT_EQ(uint8_t(packet[2]) & 0x0F, 0);
        EXPECT_EQ(uint8_t(packet[3]), c.length);
        EXPECT_EQ(packet.mid(4, c.length - 5), c.payload);
        EXPECT_EQ(uint8_t(packet.back()), CRCUtility::ComputeChecksum(packet.chopped(1)));
        EXPECT_EQ(DataOverhead::GetDataLength(c.type, true), uint32_t(c.length));
    }
}

// Twelve bits over bytes 2 and 3; the sequence number above them does not count.
TEST(DataOverhead, DeclaredPacketLengthReadsTwelveBits)
{
    EXPECT_EQ(DataOverhead::DeclaredPacketLength(QByteArray::fromHex("aa0c0026")), 0x26U);
    // The low half of F1 supplies the 1 and the next byte the 23; the F is the sequence number.
    EXPECT_EQ(DataOverhead::DeclaredPacketLength(QByteArray::fromHex("aa0cf123")), 0x123U);
    EXPECT_EQ(DataOverhead::DeclaredPacketLength(QByteArray::fromHex("aa0c5fff")), 0xFFFU);
}

TEST(DataOverhead, ReadsIgnoreTheirPayload)
{
    // If the record were written out, the packet would have 29 bytes instead of 5.
    const QByteArray packet = DataOverhead::WrapDataOverHead(
        false, MessageType::Operating_Config, Payloads::Write::OperatingConfig());
    EXPECT_EQ(packet.size(), 5);
    for (const MessageType type :
        { MessageType::Device_Config, MessageType::Operating_Config, MessageType::Sensor_Data })
        EXPECT_EQ(DataOverhead::GetDataLength(type, false), 5u);
}

// The sequence number is taken before the record is looked at, so both failing calls use one up
// and 4 becomes 6. The second call fails because a device-configuration write needs a record and
// gets none.
TEST(DataOverhead, WriteWithTheWrongRecordIsATypeErrorAndStillAdvancesTheCounter)
{
    DataOverhead::WriteWatchDog = 4;
    EXPECT_THROW(
        DataOverhead::WrapDataOverHead(true, MessageType::Operating_Config, Payloads::Write::DeviceConfig()),
        std::invalid_argument);
    EXPECT_THROW(DataOverhead::WrapDataOverHead(true, MessageType::Device_Config), std::invalid_argument);
    EXPECT_EQ(DataOverhead::WriteWatchDog, 6u);
}

TEST(DataOverhead, FieldThatDoesNotFitIsAnOverflow)
{
    Payloads::Write::OperatingConfig config;
    // One more than sixteen bits can hold. The wrap throws instead of sending the low sixteen
    // bits, which would be 0.
    config.RudderSpeed = 65536;
    EXPECT_THROW(
        DataOverhead::WrapDataOverHead(true, MessageType::Operating_Config, config), std::overflow_error);
}

// A null answer is the variant's monostate, returned without an exception. The
// operating-configuration and sensor-data writes have 33 and 53 bytes of payload, the sizes that
// decode under types 0x02 and 0x04, so it is the write bit that turns them away and not the
// length.
TEST(DataOverhead, AnswersThatDoNotDecodeAreNull)
{
    const QByteArray valid = RobotPacket::Frame(0x00, 0, deviceConfigPayload());
    QByteArray badCrc = valid;
    badCrc.back() = char(badCrc.back() ^ 0x01);
    const struct {
        const char *name;
        QByteArray input;
    } cases[] = {
        { "empty", {} },
        { "no start byte", hex("01 02 03 04 05 06") },
        { "start byte alone", hex("AA") },
        { "four bytes from the start byte", hex("00 AA 00 10 05") },
        { "one byte too many", valid + hex("00") },
        { "bad CRC", badCrc },
        { "type 7", RobotPacket::Frame(0x0E, 0, deviceConfigPayload()) },
        { "type 7 written", RobotPacket::Frame(0x0F, 0, {}) },
        { "type 127", RobotPacket::Frame(0xFE, 0, deviceConfigPayload()) },
        { "diagnostics", RobotPacket::Frame(0x06, 0, deviceConfigPayload()) },
        { "operating-configuration write", RobotPacket::Frame(0x03, 0, QByteArray(33, '\0')) },
        { "sensor-data write", RobotPacket::Frame(0x05, 0, QByteArray(53, '\0')) },
    };
    for (const auto &c : cases)
        EXPECT_TRUE(std::holds_alternative<std::monostate>(DataOverhead::UnWrapDataOverHead(c.input)))
            << c.name;
}

// The kind is the position in PayloadRecord, where 0 is the null answer, 1 to 3 are read records
// and 4 is the device-configuration command. The stray bytes hold no AA, so the search for the
// start byte passes over them.
TEST(DataOverhead, AnswersDecodeToTheirRecord)
{
    const QByteArray deviceConfig = RobotPacket::Frame(0x00, 9, deviceConfigPayload());
    const struct {
        const char *name;
        QByteArray input;
        size_t kind;
    } cases[] = {
        { "device configuration, any sequence", deviceConfig, 1 },
        { "after stray bytes", hex("00 13 FF") + deviceConfig, 1 },
        { "operating configuration", RobotPacket::Frame(0x02, 0, QByteArray(33, '\0')), 2 },
        { "sensor data", RobotPacket::Frame(0x04, 0, QByteArray(53, '\0')), 3 },
        { "echoed command", RobotPacket::Frame(0x01, 0, QByteArray(16, '\0')), 4 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DataOverhead::UnWrapDataOverHead(c.input).index(), c.kind) << c.name;

    const PayloadRecord answer = DataOverhead::UnWrapDataOverHead(hex("00 13 FF") + deviceConfig);
    EXPECT_EQ(std::get<Payloads::Read::DeviceConfig>(answer).SWVersion, "v9.3");
}

// A packet that declares more bytes than arrived is checked as it stands; its record reader then
// finds the payload too short.
TEST(DataOverhead, ShortPayloadWithValidCrcIsAnIndexError)
{
    QByteArray packet = RobotPacket::Frame(0x00, 0, QByteArray(5, '\0'));
    // Ten bytes are present while the header now claims 29, a full 24-byte record plus 5.
    packet[3] = 29;
    // The checksum covers the length byte, so it has to be computed after that byte is changed.
    // With the old one the answer would be null and nothing would be thrown.
    packet.back() = char(CRCUtility::ComputeChecksum(packet.chopped(1)));
    EXPECT_THROW(DataOverhead::UnWrapDataOverHead(packet), std::out_of_range);
    EXPECT_THROW(DataOverhead::UnWrapDataOverHead(RobotPacket::Frame(0x00, 0, {})), std::out_of_range);
}

// A device-configuration write comes back as the write record, not the read one. The two flags
// survive, but BtDownloadFreq returns as 0 although 50 went in, so the echo does not confirm that
// value.
TEST(DataOverhead, EchoedCommandRoundTrips)
{
    const PayloadRecord answer = DataOverhead::UnWrapDataOverHead(
        DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, [] {
            Payloads::Write::DeviceConfig command;
            command.BtDownloadFreq = 50;
            command.MemorySensorDownload = true;
            command.SaveEEPROM = true;
            return command;
        }()));
    const auto &command = std::get<Payloads::Write::DeviceConfig>(answer);
    EXPECT_TRUE(command.MemorySensorDownload);
    EXPECT_TRUE(command.SaveEEPROM);
    EXPECT_FALSE(command.Logging);
    EXPECT_EQ(command.BtDownloadFreq, 0u);
}

// The end is exclusive and -1 stands for the end of the array. A start equal to the size is valid
// and gives an empty array, while start 6 on five bytes throws even with -1. Ranges that reach
// outside are refused, not clamped.
TEST(DataOverhead, SelectSubArray)
{
    const QByteArray bytes = hex("00 01 02 03 04");
    EXPECT_EQ(DataOverhead::SelectSubArray(bytes, 0, -1), bytes);
    EXPECT_EQ(DataOverhead::SelectSubArray(bytes, 1, 3), hex("01 02"));
    EXPECT_EQ(DataOverhead::SelectSubArray(bytes, 5, -1), QByteArray());
    EXPECT_EQ(DataOverhead::SelectSubArray(bytes, 2, 2), QByteArray());
    const std::pair<int32_t, int32_t> outside[] = { { -1, 2 }, { 3, 2 }, { 0, 6 }, { 6, -1 } };
    for (const auto &[start, end] : outside)
        EXPECT_THROW(DataOverhead::SelectSubArray(bytes, start, end), std::out_of_range)
            << start << " " << end;
}

TEST(DataOverhead, TypeByte)
{
    // The lowest bit is the write flag and is dropped, so 0x0D gives 6, firmware. Echo is 7, and
    // 127 from 0xFF maps to it as well.
    const std::pair<uint32_t, MessageType> types[] = {
        { 0x00, MessageType::Device_Config },
        { 0x01, MessageType::Device_Config },
        { 0x03, MessageType::Operating_Config },
        { 0x0D, MessageType::Firmware },
        { 0x0E, MessageType::Echo },
        { 0x0F, MessageType::Echo },
        { 0xFF, MessageType::Echo },
    };
    for (const auto &[byte, type] : types)
        EXPECT_EQ(DataOverhead::GetMessageTypeFromUint(byte), type) << byte;
    EXPECT_EQ(DataOverhead::CompileMessageTypeByte(MessageType::Operating_Config, true), 0x03u);
    EXPECT_EQ(DataOverhead::CompileMessageTypeByte(MessageType::Sensor_Data, false), 0x04u);
}
