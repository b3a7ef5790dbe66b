/*
 * Wraps another platform link and hands its calls on, but closes the inner port just before the
 * first write whose bytes satisfy a given predicate. From then on it counts reads, so that a test
 * can tell whether its caller still waits for answers after a write has failed.
 */
#pragma once

#include "link/IBluetooth.h"

#include <functional>
#include <memory>

// A platform link whose write of chosen bytes fails as a write to a robot that went away does: the
// port is closed under it. Counts the reads asked for after that write.
class FailingWriteLink : public IBluetooth {
public:
    FailingWriteLink(std::shared_ptr<IBluetooth> inner, std::function<bool(const QByteArray &)> failsAt)
        : inner(std::move(inner))
        , failsAt(std::move(failsAt))
    {
    }

    int ReadsAfterTheFailedWrite() const { return readsAfterFailure; }
    bool Failed() const { return failed; }

    QCoro::Task<bool> WriteAsync(QByteArray data) override
    {
        // With `failed` tested first, the predicate is not asked again after the failure, and this
        // path closes the port once.
        if (!failed && failsAt(data)) {
            failed = true;
            inner->ClosePort();
        }
        // Handed on even after the port was closed, so the failure the caller sees is the inner
        // link's own.
        return inner->WriteAsync(std::move(data));
    }
    QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength) override
    {
        // Counted at the call, before the returned task is awaited, because this function is not
        // itself a coroutine.
        readsAfterFailure += failed ? 1 : 0;
        return inner->ReadAsync(std::move(CT), BufferLength);
    }
    QCoro::Task<QByteArray> DownloadLogData() override
    {
        readsAfterFailure += failed ? 1 : 0;
        return inner->DownloadLogData();
    }

    QString GetPlatformName() override { return inner->GetPlatformName(); }
    QCoro::Task<bool> CheckBtAdaptor() override { return inner->CheckBtAdaptor(); }
    QCoro::Task<bool> LaunchBluetoothSettings() override { return inner->LaunchBluetoothSettings(); }
    QCoro::Task<std::shared_ptr<BluetoothDeviceList>> SearchBluetoothDevicesAsync() override
    {
        return inner->SearchBluetoothDevicesAsync();
    }
    QCoro::Task<void> ConnectToDevice(std::shared_ptr<BluetoothDevice> SelectedDevice) override
    {
        return inner->ConnectToDevice(std::move(SelectedDevice));
    }
    QCoro::Task<void> RemoveDevice(std::shared_ptr<BluetoothDevice> device) override
    {
        return inner->RemoveDevice(std::move(device));
    }
    void StopDeviceWatcher() override { inner->StopDeviceWatcher(); }
    void ClosePort() override { inner->ClosePort(); }

private:
    std::shared_ptr<IBluetooth> inner;
    std::function<bool(const QByteArray &)> failsAt;
    bool failed = false;
    int readsAfterFailure = 0;
};
