/*
 * Keeps two lists in step with the watcher's reports: the devices seen through the current
 * adapter, and the robots offered for connecting. A search stops a running watcher, waits for it
 * to report Stopped, clears both lists and starts it again. Added, Updated and Removed then change
 * the lists and announce changes to the offered one through GlobalEvent. The offered list is one
 * shared object for the life of the search, so a caller who holds it sees later changes without
 * asking again.
 */
#include "link/DeviceDiscovery.h"

#include "link/GlobalValues.h"

#include <QDeadlineTimer>
#include <chrono>
#include <exception>
#include <qcoro/qcorotimer.h>

namespace {

// The one table of how a device's reported properties fill a robot record.
void fillFrom(BluetoothDevice &robot, const DeviceProperties &properties)
{
    // Properties the platform did not report fall back to false, empty or 0; an unreported
    // last-seen time keeps the record's own default.
    robot.CanPair = properties.CanPair.value_or(false);
    robot.IsPaired = properties.IsPaired.value_or(false);
    robot.DeviceAdress = properties.DeviceAddress.value_or(QString());
    robot.IsConnected = properties.IsConnected.value_or(false);
    robot.IsPresent = properties.IsPresent.value_or(false);
    if (properties.LastSeenTime)
        robot.LastSeenTime = *properties.LastSeenTime;
    robot.SignalStrength = properties.SignalStrength.value_or(0);
}

std::shared_ptr<BluetoothDevice> robotFrom(const DeviceInformation &device)
{
    auto robot = std::make_shared<BluetoothDevice>();
    robot->Id = device.Id;
    robot->IsEnabled = device.IsEnabled;
    robot->Name = device.Name;
    fillFrom(*robot, device.Properties);
    return robot;
}

// A robot record takes only the last-seen time from an update.
void update(BluetoothDevice &robot, const DeviceInformationUpdate &update)
{
    if (update.Properties.LastSeenTime)
        robot.LastSeenTime = *update.Properties.LastSeenTime;
}

} // namespace

// No watcher exists yet; the first search creates it, and later searches reuse it.
DeviceDiscovery::DeviceDiscovery(QObject *sender, WatcherFactory createWatcher, Clock now)
    : sender(sender)
    , createWatcher(std::move(createWatcher))
    , now(std::move(now))
{
}

// The pointer leads into btDevicesInfo, so use it before the list changes.
const DeviceInformation *DeviceDiscovery::FindInformation(const QString &id) const
{
    for (const DeviceInformation &device : btDevicesInfo)
        if (device.Id == id)
            return &device;
    return nullptr;
}

QCoro::Task<std::shared_ptr<BluetoothDeviceList>> DeviceDiscovery::SearchBluetoothDevicesAsync()
{
    try {
        if (deviceWatcher && deviceWatcher->Status() != DeviceWatcherStatus::Stopped) {
            // Stop only asks; the loop below waits until the status really is Stopped, because
            // startUnpairedDeviceWatcher leaves a watcher in any other state alone.
            deviceWatcher->Stop();
            const QDeadlineTimer limit(StopWaitMilliseconds);
            while (deviceWatcher->Status() != DeviceWatcherStatus::Stopped) {
                // A watcher that never reports Stopped (one that aborted) is not restarted.
                if (limit.hasExpired())
                    co_return btDevices;
                // Suspends instead of blocking, so the event loop keeps running while the search
                // waits.
                co_await QCoro::sleepFor(std::chrono::milliseconds(StopPollMilliseconds));
            }
        }
        startUnpairedDeviceWatcher();
    } catch (const std::exception &) {
        // The search yields its list whatever the watcher did.
    }
    co_return btDevices;
}

// Both lists are cleared before Start, so that results of the last search do not mix with new
// reports. The running flag is set after Start and stays as it was if Start throws.
void DeviceDiscovery::startUnpairedDeviceWatcher()
{
    if (!deviceWatcher) {
        clearLists();
        deviceWatcher = createWatcher(*this);
    } else if (deviceWatcher->Status() == DeviceWatcherStatus::Stopped) {
        clearLists();
    } else {
        return;
    }
    deviceWatcher->Start();
    GlobalValues::DeviceWatchedRunning = true;
}

void DeviceDiscovery::StopDeviceWatcher()
{
    if (deviceWatcher && deviceWatcher->Status() != DeviceWatcherStatus::Stopped)
        deviceWatcher->Stop();
}

void DeviceDiscovery::clearLists()
{
    btDevicesInfo.clear();
    // Empties the shared list in place; replacing it would leave earlier callers with a list that
    // no longer changes.
    btDevices->clear();
}

bool DeviceDiscovery::passesAdaptorTest(const QString &id) const
{
    // With no adapter recorded nothing passes: an empty text would be contained in every identifier.
    const QString &adaptor = GlobalValues::CurrentBtAdaptorAddress;
    return !adaptor.isEmpty() && id.contains(adaptor);
}

qsizetype DeviceDiscovery::offeredIndex(const QString &id) const
{
    for (qsizetype at = 0; at < btDevices->size(); ++at)
        if (btDevices->at(at)->Id == id)
            return at;
    return -1;
}

// Listeners get the whole offered list and the kind of change, not the robot concerned.
void DeviceDiscovery::raiseUpdated(Operation op)
{
    GlobalEvent::FireDeviceListUpdatedHandler(sender, { btDevices, op });
}

void DeviceDiscovery::Added(const DeviceInformation &device)
{
    if (!passesAdaptorTest(device.Id))
        return;
    const bool paired = device.Properties.IsPaired.value_or(false);
    // Only an unpaired device with the product word in its name is offered; an unreported pairing
    // state counts as unpaired. The device information is stored below in either case, since
    // Updated ignores identifiers it cannot find there.
    if (device.Name.contains(QLatin1String(ProductWord)) && !paired && !device.Name.isEmpty()) {
        btDevices->append(robotFrom(device));
        raiseUpdated(Operation::Added);
    }
    btDevicesInfo.append(device);
}

bool DeviceDiscovery::seenRecently(const QDateTime &lastSeen) const
{
    // A time 20 seconds old gives 20000 and is recent; 60000 exactly is not. A time 59 minutes 50
    // seconds ahead gives -3590000 + 3600000 = 10000, also recent.
    qint64 dt = now().toMSecsSinceEpoch() - lastSeen.toMSecsSinceEpoch();
    if (dt < 0)
        dt += ClockCorrectionMilliseconds;
    return dt < RecentMilliseconds;
}

void DeviceDiscovery::Updated(const DeviceInformationUpdate &change)
{
    if (!passesAdaptorTest(change.Id) || !FindInformation(change.Id))
        return;
    const qsizetype offered = offeredIndex(change.Id);
    // Runs before the presence test, so that a last-seen time carried by this change already
    // counts in it.
    if (offered >= 0)
        update(*btDevices->at(offered), change);
    const QDateTime lastSeen
        = offered >= 0 ? btDevices->at(offered)->LastSeenTime : BluetoothDevice().LastSeenTime;
    // One sign is enough: a signal strength other than 0, the reported presence or a recent
    // last-seen time. Missing properties count as no sign.
    const bool present = change.Properties.SignalStrength.value_or(0) != 0
        || change.Properties.IsPresent.value_or(false) || seenRecently(lastSeen);
    if (!present) {
        // With its information gone, the device's further updates are ignored until Added reports
        // it again. The offered index stays valid, as this touches only the other list.
        btDevicesInfo.removeIf([&](const DeviceInformation &device) { return device.Id == change.Id; });
        if (offered >= 0) {
            btDevices->removeAt(offered);
            raiseUpdated(Operation::Removed);
        }
    } else if (offered < 0) {
        btDevices->append(robotFrom(*FindInformation(change.Id)));
        raiseUpdated(Operation::Added);
    } else {
        update(*btDevices->at(offered), change);
    }
}

// The platform reports removals on the user-interface thread already.
void DeviceDiscovery::Removed(const QString &id)
{
    if (const qsizetype offered = offeredIndex(id); offered >= 0)
        btDevices->removeAt(offered);
    btDevicesInfo.removeIf([&](const DeviceInformation &device) { return device.Id == id; });
    raiseUpdated(Operation::Added);
}

void DeviceDiscovery::EnumerationCompleted()
{
    // Leaves both lists as they are; the Completed operation alone marks the end of the search.
    GlobalEvent::FireDeviceListSearchCompleteHandler(sender, { btDevices, Operation::Completed });
}

void DeviceDiscovery::Stopped()
{
    // The flag falls on the watcher's own report, not when Stop is called, and the lists stay
    // filled until the next start.
    GlobalValues::DeviceWatchedRunning = false;
}
