#include "link/platform/BluetoothLinux.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "core/OutsideText.h"
#include "core/Toast.h"
#include "link/GlobalEvent.h"
#include "link/GlobalValues.h"
#include "link/IConnectionNotifier.h"
#include "link/platform/BluetoothSettingsLauncher.h"
#include "link/platform/BluezCall.h"
#include "link/platform/LinkDelay.h"
#include "link/platform/PairingFailure.h"

#include <QSerialPort>
#include <stdexcept>

namespace {

// Outside the coroutines: g++ 12 mishandles temporaries built inside coroutine bodies.
void raiseDeviceListUpdated(QObject *sender, std::shared_ptr<BluetoothDeviceList> list)
{
    GlobalEvent::FireDeviceListUpdatedHandler(sender, { std::move(list), Operation::Added });
}

void raiseConnected(
    QObject *sender, std::shared_ptr<BluetoothDevice> device, std::shared_ptr<SerialDeviceWEXA> port)
{
    GlobalEvent::FireConntectedToDeviceHandler(sender, { std::move(device), std::move(port) });
}

const QString PairingFailedToast = QStringLiteral("Failed to Pair, make sure the right device is connected.");
const QString NoSerialPortToast = QStringLiteral("The robot offers no serial port service.");
const QString NoStreamToast = QStringLiteral("The robot's serial port did not open. Please try again.");

// Gives the text that goes into the SerialDeviceWEXA snapshot. A value outside the cases falls
// through the switch to "Unknown".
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

// Same scheme as parityName. openSerialPort writes "None" and "One" by hand for the Bluetooth
// stream, so those spellings have to stay alike in both places.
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
    // The callback holds a bare this, so the object must stay at its address for as long as the
    // transport can report a loss.
    transport.OnLinkLost([this](const QString &reason) { linkLost(reason); });
}

// Leaving the application: our copy of the stream closes, and unregistering the profile makes BlueZ
// drop its copy, which ends the robot's link. Our discovery ends too.
BluetoothLinux::~BluetoothLinux()
{
    transport.Close();
    discovery.StopDeviceWatcher();
}

void BluetoothLinux::attach(std::shared_ptr<QIODevice> device, const QString &devicePath)
{
    // Another robot's link ends in BlueZ too; this robot's new stream is BlueZ's current link.
    if (linkedDevicePath != devicePath)
        releaseLink();
    transport.Attach(std::move(device));
    linkedDevicePath = devicePath;
}

// BlueZ keeps its own copy of the stream: closing ours alone leaves the robot connected.
void BluetoothLinux::releaseLink()
{
    if (!linkedDevicePath.isEmpty())
        BluezLink::ReleaseSerialPort(linkedDevicePath);
    linkedDevicePath.clear();
}

void BluetoothLinux::reportFailure(const QString &toast, const QString &logLine)
{
    Toast::ShowToast(QStringLiteral("failure"), toast);
    Logging::WriteToLogs(logLine);
}

void BluetoothLinux::linkLost(const QString &reason)
{
    const QString robot = GlobalValues::ConnectedDeviceName;
    ClosePort();
    Logging::WriteToLogs(
        QStringLiteral("The link to %1 was lost: %2").arg(OutsideText::Escaped(robot), reason));
    Toast::ShowToast(
        QStringLiteral("failure"), QStringLiteral("The connection to the robot was lost. Please reconnect."));
    GlobalEvent::FireLinkLostHandler(this, LinkLostEventArgs { reason });
}

QString BluetoothLinux::GetPlatformName()
{
    return QStringLiteral("Linux");
}

BluezLink &BluetoothLinux::bluez()
{
    if (bluezLink)
        return *bluezLink;
    bluezLink = std::make_unique<BluezLink>();
    BluezObjects &objects = bluezLink->Objects;
    connect(&objects, &BluezObjects::BluezLeft, this, [] {
        GlobalValues::CurrentBtAdaptorAddress.clear();
        Logging::WriteToLogs(QStringLiteral("The Bluetooth service (BlueZ) left the system bus."));
    });
    // A new BlueZ: its adapter is found again; the agent and the profile register at their next use.
    connect(&objects, &BluezObjects::BluezReturned, this, [this] {
        Logging::WriteToLogs(QStringLiteral("The Bluetooth service (BlueZ) came onto the system bus."));
        CheckBtAdaptor();
    });
    connect(&bluezLink->Profile(), &BluezProfile::DisconnectionRequested, this, [this](const QString &path) {
        if (!linkedDevicePath.isEmpty() && path == linkedDevicePath)
            linkLost(QStringLiteral("BlueZ disconnected the Serial Port."));
    });
    return *bluezLink;
}

bool BluetoothLinux::IsBluetoothServiceAvailable()
{
    return !bluez().Objects.Owner().isEmpty();
}

QCoro::Task<bool> BluetoothLinux::CheckBtAdaptor()
{
    // Without an adapter the address stored earlier is left as it is; only a found adapter
    // overwrites it.
    const BluezObjects::Adapter *adapter = co_await bluez().DefaultAdapter();
    if (!adapter)
        co_return false;
    GlobalValues::CurrentBtAdaptorAddress = adapter->Address;
    co_return true;
}

QCoro::Task<bool> BluetoothLinux::LaunchBluetoothSettings()
{
    co_return BluetoothSettingsLauncher::Launch();
}

QCoro::Task<std::shared_ptr<BluetoothDeviceList>> BluetoothLinux::SearchBluetoothDevicesAsync()
{
    // BlueZ may have come up, or back, after the start-up's check.
    if (GlobalValues::CurrentBtAdaptorAddress.isEmpty())
        co_await CheckBtAdaptor();
    // Without BlueZ nothing can be found; the caller tells the user.
    if (!IsBluetoothServiceAvailable())
        co_return discovery.BtDevices();
    co_return co_await discovery.SearchBluetoothDevicesAsync();
}

QCoro::Task<void> BluetoothLinux::ConnectToDevice(std::shared_ptr<BluetoothDevice> SelectedDevice)
{
    const DeviceInformation *found = discovery.FindInformation(SelectedDevice->Id);
    const QString devicePath = found ? bluez().Objects.PathOfId(found->Id) : QString();
    Logging::WriteToLogs(QStringLiteral("Attempting to connect to %1 with id: %2")
                             .arg(OutsideText::Escaped(SelectedDevice->Name), SelectedDevice->Id));
    // Named, not temporaries in the awaited call: g++ 12 destroys those twice.
    const QString id = found ? found->Id : QString();
    const QString name = SelectedDevice->Name;
    const bool paired = co_await PairDevice(id, name);
    raiseDeviceListUpdated(this, discovery.BtDevices());
    const BluezDevice *device = bluez().Objects.DeviceAt(devicePath);
    if (!paired && !(device && device->Paired))
        co_return;
    try {
        co_await openSerialPort(SelectedDevice, devicePath);
    } catch (const std::exception &error) {
        Toast::ShowToast(QStringLiteral("failure"),
            QStringLiteral("Can't Communicate with Robot. Is it on and in range?"));
        Logging::WriteToLogs(
            QStringLiteral("Failed to connect to robot. An exception occured.\n") + ErrorText::Full(error));
    }
}

QCoro::Task<bool> BluetoothLinux::PairDevice(QString id, QString name)
{
    const QString devicePath = bluez().Objects.PathOfId(id);
    try {
        const BluezDevice *device = bluez().Objects.DeviceAt(devicePath);
        if (!device)
            throw std::runtime_error("The robot is no longer among the devices the search found.");
        if (device->Paired) {
            Logging::WriteToLogs(QStringLiteral("Device %1 with ID : %2 is already paired")
                                     .arg(OutsideText::Escaped(name), id));
            co_return true;
        }
        const BluezLink::PairingOutcome outcome = co_await bluez().Pair(devicePath, name);
        if (!outcome.Paired) {
            reportFailure(PairingFailure::Text(outcome.Error, outcome.UserDeclined),
                QStringLiteral("Pairing with %1 ended without a bond: %2%3")
                    .arg(OutsideText::Escaped(name), outcome.Error,
                        outcome.UserDeclined ? QStringLiteral(" (cancelled by the user)") : QString()));
            co_return false;
        }
        co_await LinkDelay(SettleAfterPairingMilliseconds);
        Logging::WriteToLogs(QStringLiteral("Device %1 with ID : %2 is successfully paired")
                                 .arg(OutsideText::Escaped(name), id));
        co_return true;
    } catch (const std::exception &error) {
        Toast::ShowToast(QStringLiteral("failure"), PairingFailedToast);
        Logging::WriteToLogs(
            QStringLiteral("Device %1 with ID : %2 failed to pair paired\t\t\t\t\tAn exception occured : \n")
                .arg(OutsideText::Escaped(name), id)
            + ErrorText::Full(error));
    }
    const bool failed = false;
    co_return failed;
}

// BlueZ has no serial device standing for the robot: the Serial Port profile's connection hands the
// stream over instead.
QCoro::Task<void> BluetoothLinux::openSerialPort(
    std::shared_ptr<BluetoothDevice> SelectedDevice, QString devicePath)
{
    const BluezDevice *device = bluez().Objects.DeviceAt(devicePath);
    if (!device)
        throw std::runtime_error("BlueZ no longer knows the robot.");
    const QString address = device->Address;
    MAC802DOT3(address);
    const QString name = SelectedDevice->Name;
    if (!device->UUIDs.contains(Bluez::SerialPortUuid, Qt::CaseInsensitive)) {
        reportFailure(NoSerialPortToast,
            QStringLiteral("%1 offers no Serial Port service.").arg(OutsideText::Escaped(name)));
        co_return;
    }
    for (int num_tries = 0; num_tries < MaxSerialPortTries;) {
        if (std::shared_ptr<QLocalSocket> stream = co_await bluez().ConnectSerialPort(devicePath, name)) {
            auto snapshot = std::make_shared<SerialDeviceWEXA>(devicePath, static_cast<uint32_t>(BaudRate),
                QStringLiteral("RFCOMM ") + address, QStringLiteral("None"), QStringLiteral("One"),
                uint16_t(8));
            attach(std::move(stream), devicePath);
            raiseConnected(this, SelectedDevice, snapshot);
            Toast::ShowToast(QStringLiteral("success"), QStringLiteral("Connected!"));
            co_return;
        }
        ++num_tries;
        Logging::WriteToLogs(QStringLiteral("Failed to retrieve BT virtual serial port, trying again (%1/%2)")
                                 .arg(num_tries)
                                 .arg(MaxSerialPortTries));
        co_await LinkDelay(SerialPortRetryMilliseconds);
    }
    reportFailure(NoStreamToast,
        QStringLiteral("No Serial Port stream from %1 after %2 tries.")
            .arg(OutsideText::Escaped(name))
            .arg(MaxSerialPortTries));
}

// "00:00:00:00:01:0A" becomes "00000000010A" and gives 266. Empty text does not convert and throws
// as well.
uint64_t BluetoothLinux::MAC802DOT3(const QString &macAddress)
{
    QString digits = macAddress;
    digits.remove(QLatin1Char(':'));
    bool valid = false;
    const uint64_t number = digits.toULongLong(&valid, 16);
    // The signs are checked apart from the conversion, since a leading plus would otherwise pass
    // as part of a number.
    if (!valid || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        throw std::invalid_argument(
            "The Bluetooth address \"" + macAddress.toStdString() + "\" is not a hexadecimal number.");
    return number;
}

// Not a coroutine: the transport's own task goes to the caller, with the data moved along rather
// than copied.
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

QCoro::Task<void> BluetoothLinux::RemoveDevice(std::shared_ptr<BluetoothDevice> device)
{
    const DeviceInformation *found = discovery.FindInformation(device->Id);
    const QString devicePath = found ? bluez().Objects.PathOfId(found->Id) : QString();
    const BluezDevice *known = bluez().Objects.DeviceAt(devicePath);
    bool unpaired = false;
    // A robot that is no longer paired, or no longer known, cannot be unpaired.
    if (known && known->Paired) {
        try {
            co_await bluez().Unpair(devicePath);
            unpaired = true;
        } catch (const Bluez::Error &error) {
            Logging::WriteToLogs(QString::fromStdString(error.what()));
        }
    }
    if (unpaired)
        Toast::ShowToast(
            QStringLiteral("success"), OutsideText::Escaped(device->Name) + QStringLiteral(" unpaired!"));
    else
        Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("Failed to unpair!"));
    Logging::WriteToLogs(QStringLiteral("Unpaired %1 with MAC %2 from device..")
                             .arg(OutsideText::Escaped(device->Name), device->DeviceAdress));
}

void BluetoothLinux::StopDeviceWatcher()
{
    discovery.StopDeviceWatcher();
}

void BluetoothLinux::ClosePort()
{
    transport.Close();
    releaseLink();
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
    attach(std::move(port), QString());
    return snapshot;
}
