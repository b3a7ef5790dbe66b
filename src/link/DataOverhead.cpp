/*
 * Turns a message type, a read/write flag and a payload record into the bytes of one request, and
 * turns received bytes back into a record. Wrapping writes the start byte, type byte, sequence and
 * length, then the payload, and computes the CRC last because it covers everything before it.
 * Unwrapping runs the other way and gives up with an empty record at the first failed check. The
 * only state used is the shared sequence counter, which wrapping changes and unwrapping ignores.
 */
#include "link/DataOverhead.h"

#include "link/ByteFields.h"
#include "link/CRCUtility.h"

#include <stdexcept>
#include <string>

namespace {

template <class Record> QByteArray writeRecord(const PayloadRecord &record)
{
    // get_if gives null when the variant holds any other record, so a read record or an empty
    // payload ends in the exception.
    const auto *typed = std::get_if<Record>(&record);
    if (!typed)
        throw std::invalid_argument("a write of this type needs its own write record");
    return Record::WriteToByteArray(*typed);
}

} // namespace

QByteArray DataOverhead::WrapDataOverHead(bool IsWrite, MessageType MsgType, const PayloadRecord &Payload)
{
    QByteArray packet;
    packet.append(ByteFields::ToByte(StartByte));
    packet.append(ByteFields::ToByte(CompileMessageTypeByte(MsgType, IsWrite)));
    // Runs 1 to 15 and then 0, so it fits the four high bits of byte 2. It advances before the
    // payload is written, so a call that throws there still uses up a number.
    WriteWatchDog = WriteWatchDog < 15 ? WriteWatchDog + 1 : 0;
    const uint32_t length = GetDataLength(MsgType, IsWrite);
    // Sequence 3 and length 261 (0x105) give 0x31 here and 0x05 in the next byte.
    packet.append(ByteFields::ToByte(WriteWatchDog * 16 | length >> 8));
    packet.append(ByteFields::ToByte(length & 0xFF));
    if (const std::optional<QByteArray> payload = WritePayload(MsgType, Payload, IsWrite))
        packet.append(*payload);
    packet.append(static_cast<char>(CRCUtility::ComputeChecksum(packet)));
    return packet;
}

PayloadRecord DataOverhead::UnWrapDataOverHead(QByteArrayView InputStream)
{
    // Only the first start byte is tried; a failed check does not move on to a later one.
    const qsizetype start = InputStream.indexOf(static_cast<char>(StartByte));
    if (start < 0)
        return {};
    const QByteArray packet = SelectSubArray(InputStream, static_cast<int32_t>(start), -1);
    const qsizetype received = packet.size();
    // Must come before the header reads below, which need bytes 1 to 3.
    if (received < qsizetype(OverHeadLength))
        return {};
    const uint8_t typeByte = ByteFields::ByteAt(packet, 1);
    if (qsizetype(DeclaredPacketLength(packet)) < received)
        return {};
    // The CRC is taken from the last received byte, not from the declared end.
    if (CRCUtility::ComputeChecksum(QByteArrayView(packet).first(received - 1))
        != ByteFields::ByteAt(packet, received - 1))
        return {};
    // The sequence number is not compared with the request's: answers are matched by order.
    return ReadPayload(GetMessageTypeFromUint(typeByte),
        SelectSubArray(packet, 4, static_cast<int32_t>(received - 1)), typeByte & 1);
}

uint32_t DataOverhead::DeclaredPacketLength(QByteArrayView Header)
{
    return uint32_t(ByteFields::ByteAt(Header, 2) & 0x0F) << 8 | ByteFields::ByteAt(Header, 3);
}

uint32_t DataOverhead::GetDataLength(MessageType MsgType, bool IsWrite)
{
    if (!IsWrite)
        return OverHeadLength;
    // Must list the same types as WritePayload, or the declared length would differ from the bytes
    // appended.
    switch (MsgType) {
    case MessageType::Device_Config:
        return OverHeadLength + Payloads::Write::DeviceConfig::PayloadLength;
    case MessageType::Operating_Config:
        return OverHeadLength + Payloads::Write::OperatingConfig::PayloadLength;
    case MessageType::Sensor_Data:
        return OverHeadLength + Payloads::Write::Sensor::PayloadLength;
    default:
        return OverHeadLength;
    }
}

std::optional<QByteArray> DataOverhead::WritePayload(
    MessageType MsgType, const PayloadRecord &DataPacket, bool IsWrite)
{
    if (!IsWrite)
        return std::nullopt;
    switch (MsgType) {
    case MessageType::Device_Config:
        return writeRecord<Payloads::Write::DeviceConfig>(DataPacket);
    case MessageType::Operating_Config:
        return writeRecord<Payloads::Write::OperatingConfig>(DataPacket);
    case MessageType::Sensor_Data:
        return writeRecord<Payloads::Write::Sensor>(DataPacket);
    default:
        return std::nullopt;
    }
}

PayloadRecord DataOverhead::ReadPayload(MessageType MsgType, QByteArrayView DataPacket, bool IsWrite)
{
    switch (MsgType) {
    case MessageType::Device_Config:
        // Only this type has a record for answers with the write flag set.
        if (IsWrite)
            return Payloads::Write::DeviceConfig::ReadFromByteArray(DataPacket);
        return Payloads::Read::DeviceConfig::ReadFromByteArray(DataPacket);
    case MessageType::Operating_Config:
        if (IsWrite)
            return {};
        return Payloads::Read::OperatingConfig::ReadFromByteArray(DataPacket);
    case MessageType::Sensor_Data:
        if (IsWrite)
            return {};
        return Payloads::Read::Sensor::ReadFromByteArray(DataPacket);
    default:
        return {};
    }
}

QByteArray DataOverhead::SelectSubArray(QByteArrayView OriginalArray, int32_t StartIndex, int32_t EndIndex)
{
    const qsizetype end = EndIndex == -1 ? OriginalArray.size() : EndIndex;
    // Equal indexes are allowed: a five-byte packet has its payload from 4 to 4, which is empty.
    if (StartIndex < 0 || end < StartIndex || end > OriginalArray.size())
        throw std::out_of_range("no bytes " + std::to_string(StartIndex) + " to " + std::to_string(EndIndex)
            + " in " + std::to_string(OriginalArray.size()));
    return OriginalArray.sliced(StartIndex, end - StartIndex).toByteArray();
}

MessageType DataOverhead::GetMessageTypeFromUint(uint32_t HexMsgType)
{
    const uint32_t value = HexMsgType >> 1;
    // Type byte 0x0F gives 7 and so Echo, for which ReadPayload returns an empty record.
    return value <= static_cast<uint32_t>(MessageType::Firmware) ? static_cast<MessageType>(value)
                                                                 : MessageType::Echo;
}

uint32_t DataOverhead::CompileMessageTypeByte(MessageType MsgType, bool IsWrite)
{
    // Type 3 as a write gives 7; shifting right by one restores 3, and the low bit the flag.
    return static_cast<uint32_t>(MsgType) * 2 + (IsWrite ? 1 : 0);
}
