#pragma once

#include "link/BluetoothDevice.h"
#include "link/DeviceInformation.h"
#include "link/GlobalEvent.h"
#include "link/IDeviceWatcher.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// The rules of the device search: which devices the watcher's reports add to the list of every
// device seen through this computer's adapter (BTDevicesInfo) and to the list of robots offered for
// connecting (BtDevices), when a robot counts as present, and how a search (re)starts and stops its
// watcher. The platform feeds it with the watcher's reports, all on the user-interface thread.
class DeviceDiscovery {
public:
    using WatcherFactory = std::function<std::unique_ptr<IDeviceWatcher>(DeviceDiscovery &)>;
    using Clock = std::function<QDateTime()>;

    // The product word a robot's name holds.
    static constexpr const char *ProductWord = "WEXA";
    // A robot heard of this recently counts as present.
    static constexpr qint64 RecentMilliseconds = 60000;
    // Added to a last-seen time ahead of the computer's clock.
    static constexpr qint64 ClockCorrectionMilliseconds = 3600000;
    // How long a new search waits for the running watcher to report Stopped, and how often it looks.
    static constexpr int StopWaitMilliseconds = 2000;
    static constexpr int StopPollMilliseconds = 10;

    DeviceDiscovery(
        QObject *sender, WatcherFactory createWatcher, Clock now = &QDateTime::currentDateTimeUtc);

    std::shared_ptr<BluetoothDeviceList> BtDevices() const { return btDevices; }
    const QList<DeviceInformation> &BTDevicesInfo() const { return btDevicesInfo; }
    // The first BTDevicesInfo entry with the identifier, or null.
    const DeviceInformation *FindInformation(const QString &id) const;

    // Restarts the watcher and yields the live offered list at once; never fails.
    QCoro::Task<std::shared_ptr<BluetoothDeviceList>> SearchBluetoothDevicesAsync();
    // Stops the watcher unless there is none or it is stopped; does not wait.
    void StopDeviceWatcher();

    // The watcher's reports.
    void Added(const DeviceInformation &device);
    void Updated(const DeviceInformationUpdate &update);
    void Removed(const QString &id);
    void EnumerationCompleted();
    void Stopped();

private:
    void startUnpairedDeviceWatcher();
    void clearLists();
    bool seenRecently(const QDateTime &lastSeen) const;
    qsizetype offeredIndex(const QString &id) const;
    bool passesAdaptorTest(const QString &id) const;
    void raiseUpdated(Operation op);

    QObject *sender;
    WatcherFactory createWatcher;
    Clock now;
    std::unique_ptr<IDeviceWatcher> deviceWatcher;
    QList<DeviceInformation> btDevicesInfo;
    const std::shared_ptr<BluetoothDeviceList> btDevices = std::make_shared<BluetoothDeviceList>();
};
