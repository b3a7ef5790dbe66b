#pragma once

#include "link/ReadDeviceConfig.h"
#include "link/ReadOperatingConfig.h"
#include "link/ReadSensor.h"
#include "robot-sim/RobotOptions.h"
#include "robot-sim/SensorLog.h"
#include "robot-sim/YmodemReceiver.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <chrono>
#include <deque>
#include <optional>

// The robot's side of the link with no I/O of its own: it takes the bytes that arrive, answers the
// reads of its device configuration, operating configuration and sensor values, applies
// operating-configuration writes, obeys the commands (erase, start and stop download, bootloader) when
// they carry the command guard, and in firmware-update mode hands the line to its YMODEM receiver.
// Its output waits in order, each piece not before its time.
class RobotFirmware {
public:
    using Clock = std::chrono::steady_clock;

    explicit RobotFirmware(RobotOptions options);

    void Receive(QByteArrayView bytes, Clock::time_point now);
    // Lets time pass: in firmware-update mode a quiet line gets the receiver's readiness byte.
    void Tick(Clock::time_point now);
    // The output due at now, in order, at most max bytes; it stays until consumed.
    QByteArray DueOutput(qsizetype max, Clock::time_point now) const;
    void ConsumeOutput(qsizetype count, Clock::time_point now);
    // When output is next due (now or earlier: some is due already); none when nothing waits.
    std::optional<Clock::time_point> NextOutputDue() const;

    RobotFaults &Faults() { return options.Faults; }
    // Every whole packet with a good CRC that arrived outside firmware-update mode, in order.
    const QList<QByteArray> &ReceivedPackets() const { return receivedPackets; }
    // Commands dropped for a wrong command guard.
    int RefusedCommands() const { return refusedCommands; }
    const Payloads::Read::OperatingConfig &OperatingConfig() const { return operatingConfig; }
    Payloads::Read::DeviceConfig DeviceConfig() const;
    static Payloads::Read::Sensor SensorValues();
    const SensorLog &Log() const { return log; }
    bool IsStreaming() const;
    bool InFirmwareUpdateMode() const { return receiver.has_value(); }
    const std::optional<YmodemReceiver> &Receiver() const { return receiver; }
    // Every byte that arrived, in order.
    const QByteArray &ReceivedBytes() const { return receivedBytes; }
    // Output is waiting to leave, due or not.
    bool HasPendingOutput() const { return !output.empty(); }

private:
    struct Transmission {
        QByteArray bytes;
        Clock::time_point due;
        bool logStream = false;
    };

    void takePackets(Clock::time_point now);
    void handle(const QByteArray &packet, Clock::time_point now);
    void obey(const QByteArray &packet, Clock::time_point now);
    void answer(uint8_t typeByte, const QByteArray &request, QByteArrayView payload, Clock::time_point now);
    void stopStream();
    void enterFirmwareUpdateMode(Clock::time_point now);
    // What a quiet line in firmware-update mode gets: "C", or the next other byte before it.
    QByteArray readiness();
    void send(QByteArray bytes, Clock::time_point due, bool logStream = false);
    Clock::time_point quietUntil() const;

    RobotOptions options;
    SensorLog log;
    Payloads::Read::OperatingConfig operatingConfig;
    std::optional<YmodemReceiver> receiver;
    qsizetype otherBytesSent = 0;
    // The last byte in or out; a quiet line in firmware-update mode is counted from it.
    Clock::time_point lastActivity;

    QByteArray input;
    QByteArray receivedBytes;
    QList<QByteArray> receivedPackets;
    QByteArray repeatedRequest;
    int repeats = 0;
    int refusedCommands = 0;

    std::deque<Transmission> output;
    qsizetype sentOfFirst = 0;
};
