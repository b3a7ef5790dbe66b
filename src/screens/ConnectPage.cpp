/*
 * Finds robots over Bluetooth, connects to or unpairs the chosen one, and keeps the page's view
 * model in step with the link. The constructor subscribes to the global link events; clicks and
 * events start coroutines through Start, and Step wraps awaits after which page members may be
 * used again. Device-list events are copied and queued to the user-interface thread before the
 * list changes. The connection state is held both in GlobalValues, which the exchanges read, and
 * in the view model, which the page shows, so a change to one usually needs the other.
 */
#include "screens/ConnectPage.h"

#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/OutsideText.h"
#include "core/ServiceRegistry.h"
#include "link/IBluetooth.h"
#include "link/IConnectionNotifier.h"
#include "screens/RobotAction.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"

#include <QMetaObject>

namespace Pages {
namespace {

IBluetooth &bluetooth()
{
    return ServiceRegistry::Get<IBluetooth>();
}

// Keeps the order and skips null entries, so callers can dereference every robot in the result.
BluetoothDeviceList wexaRobots(const BluetoothDeviceList &devices)
{
    BluetoothDeviceList robots;
    for (const auto &device : devices)
        if (device && ConnectPage::IsWexaRobot(*device))
            robots << device;
    return robots;
}

} // namespace

ConnectPage::ConnectPage()
    : m_Info(GlobalValues::Info)
{
    // VersionText is computed from the device information, so it has to announce a change whenever
    // that does.
    connect(m_Info, &InfoViewModel::DeviceInfoChanged, this, &ConnectPage::VersionTextChanged);
    Subscribe<ConnectedToDeviceEventArgs>(GlobalEvent::ConnectedToDevice,
        [this](QObject *, const auto &args) { ConnectedToDeviceEventHandler(args); });
    Subscribe<UpdateFWEventArgs>(
        GlobalEvent::UpdateFW, [this](QObject *, const auto &args) { UpdateFWEventHandler(args); });
    Subscribe<DeviceListUpdatedEventArgs>(GlobalEvent::DeviceListUpdated,
        [this](QObject *, const auto &args) { DeviceListUpdatedEventHandler(args); });
    Subscribe<DeviceListCompletedEventArgs>(GlobalEvent::DeviceListSearchCompleted,
        [this](QObject *, const auto &args) { DeviceListSearchCompletedEventHandler(args); });
    Subscribe<ConnectToDeviceEventArgs>(GlobalEvent::StartedConnectToDevice,
        [this](QObject *, const auto &args) { Start(ConnectToDevice(args.Device)); });
    Subscribe<ConnectToDeviceEventArgs>(GlobalEvent::StartedRemoveDevice,
        [this](QObject *, const auto &args) { Start(RemoveDevice(args.Device)); });
    // The link closed itself and has told the user: the card gives way to the list.
    Subscribe<LinkLostEventArgs>(
        GlobalEvent::LinkLost, [this](QObject *, const auto &) { LinkLostEventHandler(); });
}

bool ConnectPage::IsWexaRobot(const BluetoothDevice &device)
{
    return device.Name.size() > 4 && device.Name.startsWith(QLatin1String("WEXA"), Qt::CaseSensitive);
}

QString ConnectPage::VersionTextOf(int32_t version)
{
    // The minor part is not padded: 93 gives "v0.93", 105 gives "v1.5" and 150 gives "v1.50".
    return QStringLiteral("v%1.%2").arg(version / 100).arg(version % 100);
}

QString ConnectPage::VersionText() const
{
    const auto &device = m_Info->DeviceInfo();
    return device ? VersionTextOf(device->SWVersion_int) : QStringLiteral("unknown");
}

QCoro::Task<void> ConnectPage::search()
{
    // A search that starts normally leaves this true when the coroutine ends; reportSearchEnd
    // clears it on the completion event, or ConnectToDevice does earlier.
    m_ViewModel.setIsSearching(true);
    try {
        co_await Step(bluetooth().SearchBluetoothDevicesAsync());
    } catch (const PageGone &) {
        // Caught ahead of the general handler, which would otherwise write to the view model of a
        // page that is gone.
        throw;
    } catch (...) {
        // No search runs, so none will end: the button comes back.
        m_ViewModel.setIsSearching(false);
        throw;
    }
    if (!bluetooth().IsBluetoothServiceAvailable()) {
        m_ViewModel.setIsSearching(false);
        co_await serviceNotAvailable();
    }
}

QCoro::Task<void> ConnectPage::serviceNotAvailable()
{
    const QString message = QStringLiteral(
        "The Bluetooth service of this computer is not running. Please start it and search again.");
    Logging::WriteToLogs(QStringLiteral("Bluetooth service not available: ") + message);
    co_await Step(ServiceRegistry::Get<IDialogs>().DisplayAlert(
        QStringLiteral("Bluetooth service not available"), message, QStringLiteral("Ok")));
}

void ConnectPage::DeviceListUpdatedEventHandler(const DeviceListUpdatedEventArgs &args)
{
    if (args.op != Operation::Added || !args.DeviceList)
        return;
    // Copied on the raising thread, the one that changes the list; the list view changes on the
    // user-interface thread only.
    const BluetoothDeviceList snapshot = *args.DeviceList;
    // With the page as context, Qt drops the queued call if the page is destroyed first; refill
    // checks IsGone for a page whose object still exists.
    QMetaObject::invokeMethod(
        this, [this, snapshot] { refill(snapshot); }, Qt::QueuedConnection);
}

void ConnectPage::refill(const BluetoothDeviceList &snapshot)
{
    if (IsGone())
        return;
    DeviceListModel &list = *m_ViewModel.BtDevices();
    // The rows are rebuilt from the whole snapshot, so repeated events do not pile up duplicates.
    // A snapshot of "WEXA1", "Phone" and a null entry leaves one row.
    list.Clear();
    for (const auto &device : wexaRobots(snapshot))
        list.Add(device);
}

void ConnectPage::DeviceListSearchCompletedEventHandler(const DeviceListCompletedEventArgs &args)
{
    // A completion without a list counts as an empty search and still reaches the user as a
    // message.
    const BluetoothDeviceList snapshot = args.DeviceList ? *args.DeviceList : BluetoothDeviceList();
    QMetaObject::invokeMethod(
        this, [this, snapshot] { reportSearchEnd(snapshot); }, Qt::QueuedConnection);
}

void ConnectPage::reportSearchEnd(const BluetoothDeviceList &snapshot)
{
    if (IsGone())
        return;
    // Cleared ahead of the branches below, so the button comes back whatever the search found.
    m_ViewModel.setIsSearching(false);
    const BluetoothDeviceList robots = wexaRobots(snapshot);
    // The service left during the search: that, not an empty neighbourhood, is why nothing was found.
    if (robots.isEmpty() && !bluetooth().IsBluetoothServiceAvailable()) {
        Start(serviceNotAvailable());
        return;
    }
    if (robots.isEmpty()) {
        Logging::WriteToLogs(QStringLiteral("Device found no WEXA devices on this enumeration."));
        Start(noWexaFound());
        return;
    }
    QString line = QStringLiteral("Device found the following WEXA robots:");
    for (const auto &robot : robots)
        line += QStringLiteral("\t\t") + OutsideText::Escaped(robot->Name) + QLatin1Char('\n');
    Logging::WriteToLogs(line);
}

QCoro::Task<void> ConnectPage::noWexaFound()
{
    co_await Step(ServiceRegistry::Get<IDialogs>().DisplayAlert(QStringLiteral("No WEXA found"),
        QStringLiteral("WEXA was not found. Please make sure robot is powered on and in range of computer."),
        QStringLiteral("Ok")));
}

QCoro::Task<void> ConnectPage::ConnectToDevice(std::shared_ptr<BluetoothDevice> device)
{
    // Held in the coroutine until it ends, across the awaits. If none is given, the request is
    // dropped without a message.
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    m_ViewModel.setIsSearching(false);
    bluetooth().StopDeviceWatcher();
    co_await Step(connectAndRead(std::move(device)));
    // Copied from the process-wide state instead of assumed true: the attempt may have failed, or
    // the link may have closed during the first reads.
    m_ViewModel.setIsConnected(GlobalValues::IsConnected);
    m_ViewModel.setfirmwareUpdate(GlobalValues::firmwareUpdate);
}

QCoro::Task<void> ConnectPage::connectAndRead(std::shared_ptr<BluetoothDevice> device)
{
    // The device must not be null, and its Id has to be read here because the pointer is moved
    // away below.
    GlobalValues::Info->BelongTo(device->Id);
    {
        // The inner block ends this notice before the exchanges below, since ReadDeviceConfig
        // shows its own.
        const auto busy = ServiceRegistry::Get<IDialogs>().ShowBusy(QStringLiteral("Connecting..."));
        // A successful connection has raised ConnectedToDevice before this ends: the card shows.
        co_await bluetooth().ConnectToDevice(std::move(device));
    }
    if (!GlobalValues::IsConnected)
        co_return;
    // Must run before the next condition, because it sets firmwareUpdate. A robot in update mode
    // is not asked for its configuration, and the link is tested again as it can close during the
    // check.
    co_await CheckBootloader();
    if (GlobalValues::IsConnected && !GlobalValues::firmwareUpdate)
        co_await ReadDeviceConfig();
}

QCoro::Task<void> ConnectPage::RemoveDevice(std::shared_ptr<BluetoothDevice> device)
{
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    // Destroyed before action, in reverse order of declaration, so the notice goes before the next
    // action can begin.
    const auto busy = ServiceRegistry::Get<IDialogs>().ShowBusy(QStringLiteral("Unpairing..."));
    co_await Step(bluetooth().RemoveDevice(std::move(device)));
}

void ConnectPage::ConnectedToDeviceEventHandler(const ConnectedToDeviceEventArgs &args)
{
    // An event without a device still counts as a connection, with a null name.
    const QString name = args.ExternalDevice ? args.ExternalDevice->Name : QString();
    m_ViewModel.setIsConnected(true);
    GlobalValues::IsConnected = true;
    GlobalValues::ConnectedDeviceName = name;
    // The strip is optional. It takes its colour as text, which name() gives as "#rrggbb", without
    // alpha.
    if (GlobalValues::Notifier) {
        GlobalValues::Notifier->SetConnectedDeviceName(name);
        GlobalValues::Notifier->SetIndicatorColor(GlobalValues::CurrentTheme->SuccessColor().name());
    }
    Logging::WriteToLogs(QStringLiteral("Connected to ") + OutsideText::Escaped(name));
}

QCoro::Task<void> ConnectPage::disconnect()
{
    Logging::WriteToLogs(QStringLiteral("Disconnecting from device."));
    bluetooth().ClosePort();
    // Reached only once ClosePort has returned; if it throws, the card stays.
    m_ViewModel.setIsConnected(false);
    // Nothing is awaited here, so this statement is what makes the function a coroutine that Start
    // can take.
    co_return;
}

void ConnectPage::LinkLostEventHandler()
{
    m_ViewModel.setIsConnected(false);
}

} // namespace Pages
