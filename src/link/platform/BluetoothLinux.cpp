#include "link/platform/BluetoothLinux.h"

#include "core/Logging.h"
#include "core/Toast.h"
#include "link/GlobalEvent.h"
#include "link/GlobalValues.h"
#include "link/IConnectionNotifier.h"
#include "link/platform/AdaptorAddress.h"
#include "link/platform/BluetoothSettingsLauncher.h"

#include <QBluetoothAddress>
#include <QBluetoothLocalDevice>
#include <QSerialPort>
#include <stdexcept>

namespace {

[[noreturn]] void notAvailable(const char *operation)
{
    throw std::runtime_error(std::string(operation) + " is not available on Linux yet.");
}

QString parityName(QSerialPort::Parity parity)
{
    switch (parity) {
    case QSerialPort::NoParity:
        return QStringLiteral("None");
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    }
    return QStringLiteral("Unknown");
}

QString stopBitsName(QSerialPort::StopBits stopBits)
{
    switch (stopBits) {
    case QSerialPort::OneStop:
        return QStringLiteral("One");
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("OnePointFive");
    case QSerialPort::TwoStop:
        return QStringLiteral("Two");
    }
    return QStringLiteral("Unknown");
}

} // namespace

BluetoothLinux::BluetoothLinux()
{
    transport.OnLinkLost([this](const QString &reason) { linkLost(reason); });
}

void BluetoothLinux::linkLost(const QString &reason)
{
    const QString robot = GlobalValues::ConnectedDeviceName;
    ClosePort();
    Logging::WriteToLogs(QStringLiteral("The link to %1 was lost: %2").arg(robot, reason));
    Toast::ShowToast(
        QStringLiteral("failure"), QStringLiteral("The connection to the robot was lost. Please reconnect."));
    GlobalEvent::FireLinkLostHandler(nullptr, LinkLostEventArgs { reason });
}

QString BluetoothLinux::GetPlatformName()
{
    return QStringLiteral("Linux");
}

QCoro::Task<bool> BluetoothLinux::CheckBtAdaptor()
{
    const QBluetoothLocalDevice adapter;
    if (!adapter.isValid() || adapter.hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        co_return false;
    GlobalValues::CurrentBtAdaptorAddress = FormatAdaptorAddress(adapter.address().toUInt64());
    co_return true;
}

QCoro::Task<bool> BluetoothLinux::LaunchBluetoothSettings()
{
    co_return BluetoothSettingsLauncher::Launch();
}

QCoro::Task<std::shared_ptr<BluetoothDeviceList>> BluetoothLinux::SearchBluetoothDevicesAsync()
{
    notAvailable("Searching for Bluetooth devices");
    co_return std::shared_ptr<BluetoothDeviceList>();
}

QCoro::Task<void> BluetoothLinux::ConnectToDevice(std::shared_ptr<BluetoothDevice>)
{
    notAvailable("Connecting to a Bluetooth device");
    co_return;
}

QCoro::Task<bool> BluetoothLinux::WriteAsync(QByteArray data)
{
    return transport.WriteAsync(std::move(data));
}

QCoro::Task<QByteArray> BluetoothLinux::ReadAsync(CancellationToken CT, uint32_t BufferLength)
{
    return transport.ReadAsync(std::move(CT), BufferLength);
}

QCoro::Task<QByteArray> BluetoothLinux::DownloadLogData()
{
    return transport.DownloadLogData();
}

QCoro::Task<void> BluetoothLinux::RemoveDevice(std::shared_ptr<BluetoothDevice>)
{
    notAvailable("Unpairing a Bluetooth device");
    co_return;
}

// No search runs on this platform yet, so there is none to stop.
void BluetoothLinux::StopDeviceWatcher() { }

void BluetoothLinux::ClosePort()
{
    transport.Close();
    GlobalValues::IsConnected = false;
    GlobalValues::ConnectedDeviceName = QStringLiteral("None");
    if (IConnectionNotifier *strip = GlobalValues::Notifier) {
        strip->SetConnectedDeviceName(QStringLiteral("None"));
        strip->SetIndicatorColor(QStringLiteral("#EF7070"));
    }
}

std::shared_ptr<SerialDeviceWEXA> BluetoothLinux::OpenSerialPort(const QString &path)
{
    auto port = std::make_shared<QSerialPort>(path);
    if (!port->open(QIODevice::ReadWrite))
        throw std::runtime_error(QStringLiteral("The serial port %1 could not be opened: %2")
                                     .arg(path, port->errorString())
                                     .toStdString());
    const bool configured = port->setBaudRate(BaudRate) && port->setParity(QSerialPort::NoParity)
        && port->setStopBits(QSerialPort::OneStop) && port->setDataBits(QSerialPort::Data8)
        && port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured)
        throw std::runtime_error(QStringLiteral("The serial port %1 could not be configured: %2")
                                     .arg(path, port->errorString())
                                     .toStdString());
    auto snapshot = std::make_shared<SerialDeviceWEXA>(path, static_cast<uint32_t>(port->baudRate()),
        port->portName(), parityName(port->parity()), stopBitsName(port->stopBits()),
        static_cast<uint16_t>(port->dataBits()));
    transport.Attach(std::move(port));
    return snapshot;
}
