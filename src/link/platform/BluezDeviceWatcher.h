#pragma once

#include "link/DeviceDiscovery.h"
#include "link/IDeviceWatcher.h"
#include "link/platform/BluezObjects.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <qcoro/qcorotask.h>

// The device watcher over BlueZ: while started it runs the adapter's discovery and reports BlueZ's
// devices to the discovery rules: known and new device objects as Added, property changes (signal
// strength, name, pairing, the signal strength going away out of range) as Updated, removed objects
// as Removed. A device that matches the query only once its name arrives, or that the search dropped
// and hears again, is reported as Added then. The first enumeration ends with the first inquiry
// window after discovery started.
class BluezDeviceWatcher : public QObject, public IDeviceWatcher {
    Q_OBJECT
public:
    // One inquiry of a Bluetooth classic discovery: 8 × 1.28 s.
    static constexpr int FirstInquiryWindowMilliseconds = 10240;

    BluezDeviceWatcher(BluezObjects &objects, DeviceDiscovery &discovery);

    DeviceWatcherStatus Status() const override { return status; }
    void Start() override;
    void Stop() override;

private:
    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    bool running() const;
    // Only devices whose name holds the product word in any letter case are reported at all, as the
    // search's query asks.
    bool matchesQuery(const QString &path) const;
    void reportAdded(const QString &path);
    void report(const QString &path);
    // BlueZ reports no change when a device stays silent, so its presence window is looked at again
    // when it would end.
    void recheckWhenWindowEnds(const QString &path);

    BluezObjects &objects;
    DeviceDiscovery &discovery;
    DeviceWatcherStatus status = DeviceWatcherStatus::Created;
    QString adapterPath;
    QTimer enumeration;
    QList<QMetaObject::Connection> connections;
};
