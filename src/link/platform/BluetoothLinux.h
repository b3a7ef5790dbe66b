#pragma once

#include "link/DeviceDiscovery.h"
#include "link/IBluetooth.h"
#include "link/SerialDeviceWEXA.h"
#include "link/platform/BluezDeviceWatcher.h"
#include "link/platform/BluezLink.h"
#include "link/platform/SerialTransport.h"

#include <QObject>
#include <QString>
#include <memory>

// The platform link on Linux: a BlueZ client on the system bus (adapter, device search, pairing,
// unpairing, the robot's Serial Port stream), the serial transport of the robot link over that stream
// or a serial port, and the desktop's Bluetooth settings. The service registry holds the one instance,
// and with it the one robot link of the application. It is the sender of the link events it raises.
// Closing the port ends the robot's link in BlueZ too; so does the instance's end, which also
// unregisters our agent and profile.
class BluetoothLinux : public QObject, public IBluetooth {
public:
    static constexpr qint32 BaudRate = 115200;

    BluetoothLinux();
    ~BluetoothLinux() override;
    BluetoothLinux(const BluetoothLinux &) = delete;
    BluetoothLinux &operator=(const BluetoothLinux &) = delete;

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
    bool IsBluetoothServiceAvailable() override;

    // Opens the serial port at path (a device such as /dev/rfcomm0 or a pseudo-terminal) at 115200 baud,
    // 8 data bits, no parity, one stop bit and no handshake, and makes it the robot link in place of
    // any port open before. Throws std::runtime_error when the port cannot be opened or configured.
    std::shared_ptr<SerialDeviceWEXA> OpenSerialPort(const QString &path);

    static constexpr int MaxSerialPortTries = 5;
    static constexpr int SerialPortRetryMilliseconds = 500;
    static constexpr int SettleAfterPairingMilliseconds = 5000;

    // The address text with its colons removed, read as a hexadecimal number; throws
    // std::invalid_argument when it does not read so.
    static uint64_t MAC802DOT3(const QString &macAddress);

private:
    // The robot switched off, left range or closed the stream: the port is closed as by ClosePort, and
    // the user told once.
    void linkLost(const QString &reason);
    // Makes the device the robot link; devicePath names the BlueZ device of a Bluetooth stream.
    void attach(std::shared_ptr<QIODevice> device, const QString &devicePath);
    // Ends BlueZ's side of the Bluetooth link, if there is one.
    void releaseLink();
    // Created at the first use, so a link that never uses Bluetooth never reaches for the system bus.
    BluezLink &bluez();
    // True when the robot is paired at the end.
    QCoro::Task<bool> PairDevice(QString id, QString name);
    QCoro::Task<void> openSerialPort(std::shared_ptr<BluetoothDevice> SelectedDevice, QString devicePath);
    // The failure toast and its log line.
    static void reportFailure(const QString &toast, const QString &logLine);

    SerialTransport transport;
    std::unique_ptr<BluezLink> bluezLink;
    // The BlueZ device whose Serial Port stream the transport carries; empty for none.
    QString linkedDevicePath;
    DeviceDiscovery discovery { this, [this](DeviceDiscovery &rules) {
                                   return std::make_unique<BluezDeviceWatcher>(bluez().Objects, rules);
                               } };
};
