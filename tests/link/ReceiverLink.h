#pragma once

#include "link/IBluetooth.h"
#include "robot-sim/YmodemReceiver.h"

#include <chrono>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

// An in-process robot end for the upload. It shows what a pseudo-terminal cannot show
// deterministically: a robot whose "C" is there at every read that finds nothing else waiting, so the
// line never falls quiet for the drain, yet no "C" piles up unread during the pause after the first
// wait (a robot on its own clock does one or the other, by the timing of the machine). Callers of the
// upload also use it to test their handling of its outcomes. Bytes written go to a YmodemReceiver, and
// its answers are what ReadAsync serves, through the event loop as from a port. The line is quiet
// once, so that a first drain ends; after that a read that finds nothing waiting gets the robot's
// "C". A read that gets nothing ends when its token is cancelled.
class ReceiverLink : public IBluetooth {
public:
    YmodemReceiver robot;
    // The robot sends "C" at every chance, so the line is never quiet.
    bool neverQuiet = false;
    // The robot answers this many writes and then falls silent; 0 is a robot that never sends.
    int answeredWrites = -1;
    // Every byte written to the robot, in order.
    QByteArray toRobot;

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
    void StopDeviceWatcher() override { }
    void ClosePort() override { }

private:
    bool IsSilent() const { return answeredWrites >= 0 && writes >= answeredWrites; }

    QByteArray SentByItself()
    {
        if (!wasQuiet && !neverQuiet) {
            wasQuiet = true;
            return {};
        }
        return robot.Poll();
    }

    QByteArray pending; // sent by the robot and not read yet
    int writes = 0;
    bool wasQuiet = false;
};
