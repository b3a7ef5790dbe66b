#pragma once

#include "link/MessageType.h"
#include "link/PayloadRecord.h"
#include "link/ReadSensorAndDiagnostics.h"
#include "link/ReadSensorMinimal.h"
#include "link/ZeroBatteryFilter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <optional>

// Builds request packets, finds, checks and decodes answer packets, and decodes the sensor log.
// A packet: 0xAA, type byte (message type × 2 + write flag), sequence number (bits 7..4) with bits
// 11..8 of the packet length, bits 7..0 of the length, payload, CRC-8 of every byte before it.
class DataOverhead {
public:
    using ZeroFiltering = ZeroBatteryFilter<Payloads::Read::SensorMinimal>;
    using ZeroFiltering2 = ZeroBatteryFilter<Payloads::Read::SensorAndDiagnostics>;

    static constexpr uint32_t StartByte = 0xAA;
    // The framing bytes around a payload.
    static constexpr uint32_t OverHeadLength = 5;

    // Log packets of the right length that failed their CRC.
    int32_t PacketsCorrupt = 0;
    // The number the next decoded log record gets.
    uint32_t sample = 0;

    // The sequence counter of request packets, shared by every request of the process and never
    // reset: the first packet after start carries 1, the sixteenth 0.
    static inline uint32_t WriteWatchDog = 0;

    // One request packet. Every call advances the sequence counter. For a write, Payload must be the
    // write record of MsgType (std::invalid_argument otherwise); a field that does not fit raises
    // std::overflow_error. For a read, Payload is ignored.
    static QByteArray WrapDataOverHead(bool IsWrite, MessageType MsgType, const PayloadRecord &Payload = {});

    // The record in the first packet of InputStream, or null when there is none, it is shorter than a
    // packet, more bytes follow than it declares, its CRC fails or no record reads its type. A payload
    // too short for its record raises std::out_of_range, an unreadable field std::overflow_error.
    static PayloadRecord UnWrapDataOverHead(QByteArrayView InputStream);

    // The whole length a packet's first four bytes declare: bits 11..8 in the low half of byte 2, bits
    // 7..0 in byte 3.
    static uint32_t DeclaredPacketLength(QByteArrayView Header);

    // The whole packet length of a request: 5, or 5 + the payload of a device-configuration,
    // operating-configuration or sensor-data write.
    static uint32_t GetDataLength(MessageType MsgType, bool IsWrite);

    // The payload of a write of the three writable types; none for reads and other types.
    static std::optional<QByteArray> WritePayload(
        MessageType MsgType, const PayloadRecord &DataPacket, bool IsWrite);

    // The record an answer payload of this type and write flag holds; null when none does.
    static PayloadRecord ReadPayload(MessageType MsgType, QByteArrayView DataPacket, bool IsWrite);

    // The bytes from StartIndex up to, not including, EndIndex; EndIndex -1 means the end. Indexes
    // outside the array raise std::out_of_range.
    static QByteArray SelectSubArray(QByteArrayView OriginalArray, int32_t StartIndex, int32_t EndIndex);

    // The kind a whole type byte names: its value shifted right by one, Echo above 6.
    static MessageType GetMessageTypeFromUint(uint32_t HexMsgType);

    static uint32_t CompileMessageTypeByte(MessageType MsgType, bool IsWrite);

    // The numbered records of a sensor-log stream of 31-byte packets (firmware below 7), or of
    // 29-byte packets (firmware 7 and above). A record whose battery reads 0 stays where it was with
    // the average battery of the records around it. Packets of another length are skipped, packets
    // with a bad CRC skipped and counted, and a packet cut off by the stream's end left out. A
    // field out of range ends the decode with std::overflow_error. Only the second logs its totals.
    QList<Payloads::Read::SensorMinimal> UnWrapLogData(QByteArrayView ReadBytes);
    QList<Payloads::Read::SensorAndDiagnostics> UnWrapLogData2(QByteArrayView ReadBytes);

    // One log record numbered sample. The layout is the caller's: each decoder fixes its own.
    template <class Record> static Record Readlogs(QByteArrayView DataPacket, uint32_t sample)
    {
        return Record::ReadFromByteArray(DataPacket, sample);
    }

private:
    struct LogTotals {
        int64_t good = 0;
        int64_t bad = 0;
    };

    template <class Record> QList<Record> decodeLog(QByteArrayView stream, LogTotals &totals);
};
