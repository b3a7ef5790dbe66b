#pragma once

#include "link/IBluetooth.h"
#include "link/SerialDeviceWEXA.h"
#include "link/platform/SerialTransport.h"

#include <QString>
#include <memory>

// The platform link on Linux: the serial transport of the robot link, the adapter check through Qt
// Bluetooth (BlueZ) and the desktop's Bluetooth settings. The service registry holds the one instance,
// and with it the one robot link of the application.
class BluetoothLinux : public IBluetooth {
public:
    static constexpr qint32 BaudRate = 115200;

    BluetoothLinux();

    QString GetPlatformName() override;
    QCoro::Task<bool> CheckBtAdaptor() override;
    QCoro::Task<bool> LaunchBluetoothSettings() override;
    QCoro::Task<std::shared_ptr<BluetoothDeviceList>> SearchBluetoothDevicesAsync() override;
    QCoro::Task<void> ConnectToDevice(std::shared_ptr<BluetoothDevice> SelectedDevice) override;
    QCoro::Task<bool> WriteAsync(QByteArray data) override;
    QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength) override;
    QCoro::Task<QByteArray> DownloadLogData() override;
    QCoro::Task<void> RemoveDevice(std::shared_ptr<BluetoothDevice> device) override;
    void StopDeviceWatcher() override;
    void ClosePort() override;

    // Opens the serial port at path (a device such as /dev/rfcomm0 or a pseudo-terminal) at 115200 baud,
    // 8 data bits, no parity, one stop bit and no handshake, and makes it the robot link in place of
    // any port open before. Throws std::runtime_error when the port cannot be opened or configured.
    std::shared_ptr<SerialDeviceWEXA> OpenSerialPort(const QString &path);

private:
    // The robot switched off, left range or closed the stream: the port is closed as by ClosePort, and
    // the user told once.
    void linkLost(const QString &reason);

    SerialTransport transport;
};
