#pragma once

#include "core/CancellationToken.h"
#include "link/BluetoothDevice.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

// The platform link: the one interface through which the shared code reaches Bluetooth and the
// robot's serial port. The operations keep this order in every implementation.
class IBluetooth {
public:
    virtual ~IBluetooth() = default;

    virtual QString GetPlatformName() = 0;
    // True when a default adapter exists and is not powered off; records its address.
    virtual QCoro::Task<bool> CheckBtAdaptor() = 0;
    virtual QCoro::Task<bool> LaunchBluetoothSettings() = 0;
    // Restarts the search and returns the live list of found robots at once.
    virtual QCoro::Task<std::shared_ptr<BluetoothDeviceList>> SearchBluetoothDevicesAsync() = 0;
    virtual QCoro::Task<void> ConnectToDevice(std::shared_ptr<BluetoothDevice> SelectedDevice) = 0;
    // True when at least one byte was stored.
    virtual QCoro::Task<bool> WriteAsync(QByteArray data) = 0;
    // BufferLength bytes, or one whole packet when BufferLength is 4; empty on cancellation or failure.
    virtual QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength) = 0;
    // One chunk of a sensor-log download; empty when nothing arrived in time.
    virtual QCoro::Task<QByteArray> DownloadLogData() = 0;
    virtual QCoro::Task<void> RemoveDevice(std::shared_ptr<BluetoothDevice> device) = 0;
    virtual void StopDeviceWatcher() = 0;
    virtual void ClosePort() = 0;
    // False while the system's Bluetooth service is known not to run: a search then finds nothing.
    virtual bool IsBluetoothServiceAvailable() { return true; }
};
