#pragma once

#include "link/IBluetooth.h"
#include "link/YmodemFrames.h"
#include "robot-sim/YmodemReceiver.h"

#include <QList>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

// The robot end of the link in the upload tests: bytes written go to a YmodemReceiver, and its
// answers are what ReadAsync serves, through the event loop as from a port. The line is quiet once,
// so that a first drain ends; after that a read that finds nothing waiting gets what the robot sends
// by itself: the noise bytes one at a time, then its "C". A read that gets nothing ends when its
// token is cancelled.
class ReceiverLink : public IBluetooth {
public:
    YmodemReceiver robot;
    // Sent by the robot and not read yet; a test may leave stale bytes here.
    QByteArray pending;
    // Sent by the robot, one byte a read, before its "C".
    QByteArray noise;
    // The robot sends "C" at every chance, so the line is never quiet.
    bool neverQuiet = false;
    // The robot answers this many writes and then falls silent; 0 is a robot that never sends.
    int answeredWrites = -1;
    // Every byte written to the robot, in order.
    QByteArray toRobot;

    // toRobot cut into frames by their start bytes: SOH 133 bytes, STX 1029, anything else one byte.
    QList<QByteArray> Frames() const
    {
        QList<QByteArray> frames;
        for (qsizetype at = 0; at < toRobot.size();) {
            const char start = toRobot[at];
            const qsizetype length = start == YmodemFrames::SOH ? 133 : start == YmodemFrames::STX ? 1029 : 1;
            frames << toRobot.mid(at, length);
            at += length;
        }
        return frames;
    }

    QCoro::Task<bool> WriteAsync(QByteArray data) override
    {
        toRobot += data;
        const bool answered = !IsSilent();
        ++writes;
        const QByteArray answer = robot.Feed(data);
        if (answered)
            pending += answer;
        co_return true;
    }

    QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength) override
    {
        if (!CT.Notifier())
            throw std::logic_error("a read without a time limit");
        if (CT.IsCancellationRequested())
            co_return QByteArray();
        // Bytes already sent are served even when the token ran out meanwhile: a port would have had
        // them at once, and a test machine under load must not turn a pause into a silent robot.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (pending.isEmpty() && !IsSilent())
            pending += SentByItself();
        if (pending.size() >= static_cast<qsizetype>(BufferLength)) {
            const QByteArray bytes = pending.first(BufferLength);
            pending.remove(0, BufferLength);
            co_return bytes;
        }
        if (!CT.IsCancellationRequested())
            co_await qCoro(CT.Notifier(), &Cancellation::State::cancelled);
        co_return QByteArray();
    }

    QString GetPlatformName() override { return QStringLiteral("Test"); }
    QCoro::Task<bool> CheckBtAdaptor() override { co_return true; }
    QCoro::Task<bool> LaunchBluetoothSettings() override { co_return true; }
    QCoro::Task<std::shared_ptr<BluetoothDeviceList>> SearchBluetoothDevicesAsync() override
    {
        co_return std::shared_ptr<BluetoothDeviceList>();
    }
    QCoro::Task<void> ConnectToDevice(std::shared_ptr<BluetoothDevice>) override { co_return; }
    QCoro::Task<QByteArray> DownloadLogData() override { co_return QByteArray(); }
    QCoro::Task<void> RemoveDevice(std::shared_ptr<BluetoothDevice>) override { co_return; }
    void StopDeviceWatcher() override {}
    void ClosePort() override {}

private:
    bool IsSilent() const { return answeredWrites >= 0 && writes >= answeredWrites; }

    QByteArray SentByItself()
    {
        if (!wasQuiet && !neverQuiet) {
            wasQuiet = true;
            return {};
        }
        if (!noise.isEmpty()) {
            QByteArray next = noise.first(1);
            noise.remove(0, 1);
            return next;
        }
        return robot.Poll();
    }

    int writes = 0;
    bool wasQuiet = false;
};
