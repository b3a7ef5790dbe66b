/*
 * Simulates the robot on the caller's clock: arriving bytes are cut into CRC-checked packets and
 * handled by type byte, and whatever is sent in return waits in `output` as timed pieces. The
 * caller fetches what is due, writes it, and reports the count really written, which alone removes
 * it from the queue. It also ticks the robot regularly, so that a quiet line in firmware-update
 * mode gets its readiness byte. Once `receiver` exists, arriving bytes go to it instead of the
 * packet parser, and nothing here leaves that mode again.
 */
#include "robot-sim/RobotFirmware.h"

#include "link/WriteDeviceConfig.h"
#include "robot-sim/AnswerPayloads.h"
#include "robot-sim/RobotPacket.h"

#include <algorithm>

namespace {

// The longest request the robot takes; a start byte that declares more is line noise.
constexpr qsizetype LongestRequest = 64;

enum TypeByte : uint8_t {
    DeviceConfigRead = 0x00,
    DeviceConfigWrite = 0x01,
    OperatingConfigRead = 0x02,
    OperatingConfigWrite = 0x03,
    SensorDataRead = 0x04,
};

constexpr qsizetype OperatingConfigWriteLength = 24;

QByteArray payloadOf(const QByteArray &packet)
{
    // The length is not negative, because takePackets drops packets that declare less than
    // Overhead.
    return packet.mid(RobotPacket::HeaderLength, packet.size() - RobotPacket::Overhead);
}

std::chrono::milliseconds milliseconds(int count)
{
    return std::chrono::milliseconds(count);
}

} // namespace

RobotFirmware::RobotFirmware(RobotOptions robotOptions)
    : options(std::move(robotOptions))
    , log(options)
{
    if (options.Mode)
        operatingConfig.OperationModeCurrent = *options.Mode;
    if (options.InFirmwareUpdateMode)
        enterFirmwareUpdateMode(Clock::now());
}

Payloads::Read::DeviceConfig RobotFirmware::DeviceConfig() const
{
    Payloads::Read::DeviceConfig config;
    config.HWVersion_int = options.HardwareVersion;
    config.SWVersion_int = options.FirmwareVersion;
    config.MemoryTotal = 8192;
    config.MemorySensor = options.Faults.AnnouncedMemoryPages >= 0
        ? static_cast<uint16_t>(options.Faults.AnnouncedMemoryPages)
        : log.MemoryPages();
    config.MemorySettings = 1;
    config.BTStreamFreq = 1;
    config.BTDownloadFreq = 50;
    config.DepthFilterLength = 20;
    config.LoggingFreq = 5;
    config.BatteryLimitLow = 12000;
    config.BatteryLimitHigh = 17000;
    return config;
}

Payloads::Read::Sensor RobotFirmware::SensorValues()
{
    Payloads::Read::Sensor sensor;
    sensor.RTC = 1'700'000'000;
    sensor.SensorEulerH = 90 * 16;
    sensor.SensorAccelerometerZ = 981;
    sensor.SensorSysCalStatus = 3;
    sensor.SensorAccelerometerCalStatus = 3;
    sensor.SensorGyrCalStatus = 3;
    sensor.SensorMagnetCalStatus = 2;
    sensor.SensorPressure = 151'325;
    sensor.SensorTemperature = 1850;
    sensor.SensorDepth = 500;
    sensor.SensorDepthFiltered = 498;
    sensor.SensorBattery = 15200;
    sensor.CurrentSp = 500;
    return sensor;
}

// The log is queued as one piece, so this stays true until its last byte is consumed.
bool RobotFirmware::IsStreaming() const
{
    return std::any_of(
        output.begin(), output.end(), [](const Transmission &piece) { return piece.logStream; });
}

void RobotFirmware::Receive(QByteArrayView bytes, Clock::time_point now)
{
    if (bytes.isEmpty())
        return;
    lastActivity = now;
    receivedBytes += bytes;
    if (receiver) {
        send(receiver->Feed(bytes), now);
        return;
    }
    input += bytes;
    takePackets(now);
}

void RobotFirmware::takePackets(Clock::time_point now)
{
    // Ends as soon as a packet switches to firmware-update mode, since later bytes belong to the
    // receiver.
    while (!receiver) {
        const qsizetype start = input.indexOf(static_cast<char>(RobotPacket::StartByte));
        if (start < 0) {
            input.clear();
            return;
        }
        input.remove(0, start);
        if (input.size() < RobotPacket::HeaderLength)
            return;
        const qsizetype length = RobotPacket::DeclaredLength(input);
        // Waiting for an impossible length would stall the line: a declared 200 is over 64, so the
        // search resumes one byte further on.
        if (length < RobotPacket::Overhead || length > LongestRequest) {
            input.remove(0, 1);
            continue;
        }
        if (input.size() < length)
            return;
        const QByteArray packet = input.left(length);
        if (!RobotPacket::HasValidCrc(packet)) {
            // Drops only the start byte, since a real packet may begin inside the bytes that
            // failed the check.
            input.remove(0, 1);
            continue;
        }
        // Removed before handling, because handling may clear the whole input.
        input.remove(0, length);
        handle(packet, now);
    }
}

void RobotFirmware::handle(const QByteArray &packet, Clock::time_point now)
{
    receivedPackets << packet;
    // With AnswerAtAttempt 3, the same request gets nothing at repeats 1 and 2 and an answer from
    // 3 on; a different packet starts again at 1.
    repeats = packet == repeatedRequest ? repeats + 1 : 1;
    repeatedRequest = packet;
    // Leaves before the switch, so an unanswered write or command has no effect either, though the
    // packet is recorded.
    if (options.Faults.Silent || repeats < options.Faults.AnswerAtAttempt)
        return;
    switch (static_cast<uint8_t>(packet[1])) {
    case DeviceConfigRead:
        answer(DeviceConfigRead, packet, AnswerPayloads::DeviceConfig(DeviceConfig()), now);
        break;
    case DeviceConfigWrite:
        obey(packet, now);
        break;
    case OperatingConfigRead:
        answer(OperatingConfigRead, packet, AnswerPayloads::OperatingConfig(operatingConfig), now);
        break;
    case OperatingConfigWrite:
        if (const QByteArray write = payloadOf(packet); write.size() == OperatingConfigWriteLength) {
            operatingConfig = AnswerPayloads::ApplyOperatingConfigWrite(operatingConfig, write);
            if (options.Faults.TimeoutAfterWrite >= 0)
                operatingConfig.Timeout = static_cast<uint32_t>(options.Faults.TimeoutAfterWrite);
            // The answer to a write carries the read type and the whole resulting configuration.
            answer(OperatingConfigRead, packet, AnswerPayloads::OperatingConfig(operatingConfig), now);
        }
        break;
    case SensorDataRead:
        if (!options.Faults.NoSensorAnswers)
            answer(SensorDataRead, packet, AnswerPayloads::Sensor(SensorValues()), now);
        break;
    default:
        break;
    }
}

// When a record sets several flags, the bootloader wins over the download, and the download over
// the erase. Only erase and stop are answered by echoing the record; a download is answered by the
// stream itself.
void RobotFirmware::obey(const QByteArray &packet, Clock::time_point now)
{
    const QByteArray record = payloadOf(packet);
    const auto &guard = Payloads::Write::DeviceConfig::CommandGuard;
    // The size is tested first, so a record of another length never reaches the comparison.
    if (record.size() != Payloads::Write::DeviceConfig::PayloadLength
        || !std::equal(guard.begin(), guard.end(), record.begin(),
            [](uint8_t expected, char got) { return expected == static_cast<uint8_t>(got); })) {
        ++refusedCommands;
        return;
    }
    const auto command = Payloads::Write::DeviceConfig::ReadFromByteArray(record);
    if (command.InitBluetooth) {
        enterFirmwareUpdateMode(now);
        return;
    }
    if (command.MemorySensorDownload) {
        // A repeated download command replaces the rest of the earlier stream instead of queueing
        // behind it.
        stopStream();
        QByteArray stream = log.Stream();
        if (options.Faults.CutStreamAtByte >= 0)
            stream.truncate(options.Faults.CutStreamAtByte);
        send(std::move(stream), now + milliseconds(options.Faults.AnswerDelayMilliseconds), true);
        return;
    }
    if (command.MemorySensor)
        log.Erase();
    else
        stopStream();
    answer(DeviceConfigWrite, packet, record, now);
}

void RobotFirmware::answer(
    uint8_t typeByte, const QByteArray &request, QByteArrayView payload, Clock::time_point now)
{
    // The cast comes before the shift so that a byte from 0x80 up is not shifted as a negative
    // number: 0xA0 gives 10.
    QByteArray frame = RobotPacket::Frame(typeByte, static_cast<uint8_t>(request[2]) >> 4, payload);
    if (options.Faults.CorruptCrc)
        frame.back() = static_cast<char>(frame.back() ^ 0xFF);
    const Clock::time_point due = now + milliseconds(options.Faults.AnswerDelayMilliseconds);
    const qsizetype split = options.Faults.SplitAnswerAfterBytes;
    // A 40-byte frame split after 10 leaves as 10 bytes and, after the pause, 30; a split at or
    // past the frame's end sends it whole.
    if (split > 0 && split < frame.size()) {
        send(frame.left(split), due);
        send(frame.mid(split), due + milliseconds(options.Faults.SplitPauseMilliseconds));
    } else {
        send(std::move(frame), due);
    }
}

void RobotFirmware::stopStream()
{
    for (auto piece = output.begin(); piece != output.end();) {
        if (!piece->logStream) {
            ++piece;
            continue;
        }
        // The count belongs to the piece being erased; kept, it would cut the first bytes off the
        // next one.
        if (piece == output.begin())
            sentOfFirst = 0;
        piece = output.erase(piece);
    }
}

// Unparsed input and the log stream are dropped, but answers already queued still leave ahead of
// the receiver's first byte.
void RobotFirmware::enterFirmwareUpdateMode(Clock::time_point now)
{
    stopStream();
    input.clear();
    receiver.emplace();
    if (options.Faults.RefuseBlock >= 0)
        receiver->RefuseBlock(options.Faults.RefuseBlock, options.Faults.RefuseBlockTimes);
    if (options.Faults.SilentFromBlock >= 0)
        receiver->FallSilentAt(options.Faults.SilentFromBlock);
    if (options.Faults.SilentAfterHeader)
        receiver->FallSilentAfterHeader();
    send(receiver->Poll(), now);
    lastActivity = now;
}

// Empty pieces are not queued, so a non-empty `output` means that bytes are waiting.
void RobotFirmware::send(QByteArray bytes, Clock::time_point due, bool logStream)
{
    if (!bytes.isEmpty())
        output.push_back({ std::move(bytes), due, logStream });
}

QByteArray RobotFirmware::DueOutput(qsizetype max, Clock::time_point now) const
{
    QByteArray due;
    // Only the front piece can be partly sent, so the skip applies to it alone.
    qsizetype skip = sentOfFirst;
    for (const Transmission &piece : output) {
        // Stops at the first piece not yet due, even if a later one is, so that the order holds.
        if (piece.due > now || due.size() >= max)
            break;
        due += piece.bytes.mid(skip, max - due.size());
        skip = 0;
    }
    return due;
}

void RobotFirmware::Tick(Clock::time_point now)
{
    // Requiring an empty queue keeps readiness bytes from piling up while the caller is not
    // writing.
    if (receiver && output.empty() && now >= quietUntil()) {
        send(readiness(), now);
        lastActivity = now;
    }
}

QByteArray RobotFirmware::readiness()
{
    QByteArray ready = receiver->Poll();
    const QByteArray &others = options.Faults.OtherBytesBeforeReady;
    // With three other bytes set, the first three calls that find the receiver ready return them
    // one by one, and the fourth returns the receiver's own.
    if (ready.isEmpty() || otherBytesSent == others.size())
        return ready;
    return others.mid(otherBytesSent++, 1);
}

RobotFirmware::Clock::time_point RobotFirmware::quietUntil() const
{
    return lastActivity + milliseconds(options.ReadyIntervalMilliseconds);
}

void RobotFirmware::ConsumeOutput(qsizetype count, Clock::time_point now)
{
    // Quiet is counted from when bytes were written, not from when they were queued.
    if (count > 0)
        lastActivity = now;
    // If 4 of the front's 10 bytes are sent and 8 more are reported, 6 finish that piece and 2
    // count towards the next.
    while (count > 0 && !output.empty()) {
        const qsizetype left = output.front().bytes.size() - sentOfFirst;
        if (count < left) {
            sentOfFirst += count;
            return;
        }
        count -= left;
        output.pop_front();
        sentOfFirst = 0;
    }
}

std::optional<RobotFirmware::Clock::time_point> RobotFirmware::NextOutputDue() const
{
    // The front's time is enough, as no later piece may overtake it.
    if (!output.empty())
        return output.front().due;
    if (receiver && !receiver->Poll().isEmpty())
        return quietUntil();
    return std::nullopt;
}
