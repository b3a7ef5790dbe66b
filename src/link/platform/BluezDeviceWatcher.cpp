#include "link/platform/BluezDeviceWatcher.h"

#include "core/CancellationToken.h"
#include "core/Logging.h"
#include "link/platform/BluezCall.h"

#include <QPointer>

BluezDeviceWatcher::BluezDeviceWatcher(BluezObjects &objects, DeviceDiscovery &discovery)
    : objects(objects)
    , discovery(discovery)
{
    enumeration.setSingleShot(true);
    // Scaled as the link's time limits are, so tests need not wait a whole inquiry.
    enumeration.setInterval(
        static_cast<int>(FirstInquiryWindowMilliseconds * CancellationTokenSource::TimeScale));
    connect(&enumeration, &QTimer::timeout, this, [this] {
        if (status == DeviceWatcherStatus::Started) {
            status = DeviceWatcherStatus::EnumerationCompleted;
            this->discovery.EnumerationCompleted();
        }
    });
}

bool BluezDeviceWatcher::running() const
{
    return status == DeviceWatcherStatus::Started || status == DeviceWatcherStatus::EnumerationCompleted;
}

void BluezDeviceWatcher::Start()
{
    status = DeviceWatcherStatus::Started;
    // Connected before the load, whose DeviceAdded signals would otherwise be missed. The handles
    // are kept so that Stop can drop these and leave the timer's connection in place.
    connections << connect(&objects, &BluezObjects::DeviceAdded, this, &BluezDeviceWatcher::reportAdded);
    connections << connect(&objects, &BluezObjects::DeviceChanged, this, &BluezDeviceWatcher::report);
    connections << connect(&objects, &BluezObjects::DeviceRemoved, this,
        [this](const QString &, const QString &id) { discovery.Removed(id); });
    start();
}

QCoro::Task<void> BluezDeviceWatcher::start()
{
    const QPointer<BluezDeviceWatcher> alive(this);
    try {
        // Devices new to the link are reported by the load's own DeviceAdded; known ones here.
        const QStringList known = objects.DevicePaths();
        co_await objects.Load();
        // The pointer is tested first, since running() reads a member. A Stop during the load ends
        // the work here, before any discovery is started.
        if (!alive || !running())
            co_return;
        // Stored before StartDiscovery is awaited, so a Stop during that call finds a path to send
        // StopDiscovery to.
        adapterPath = objects.DefaultAdapterPath();
        for (const QString &path : known)
            if (objects.DeviceAt(path))
                reportAdded(path);
        co_await Bluez::Call(
            adapterPath, Bluez::Adapter, QStringLiteral("StartDiscovery"), Bluez::CallTimeoutMilliseconds);
    } catch (const Bluez::Error &error) {
        // The devices BlueZ knows stay listed; new ones are not looked for.
        Logging::WriteToLogs(QStringLiteral("The Bluetooth device search could not start: %1")
                                 .arg(QString::fromStdString(error.what())));
    }
    // Also reached after a caught error, so the enumeration completes even when no discovery runs.
    if (alive && status == DeviceWatcherStatus::Started)
        enumeration.start();
}

void BluezDeviceWatcher::Stop()
{
    status = DeviceWatcherStatus::Stopping;
    enumeration.stop();
    for (const QMetaObject::Connection &connection : std::as_const(connections))
        disconnect(connection);
    connections.clear();
    stop();
}

QCoro::Task<void> BluezDeviceWatcher::stop()
{
    const QPointer<BluezDeviceWatcher> alive(this);
    try {
        // Without an adapter path nothing is awaited, and Stopped is reported before Stop returns.
        if (!adapterPath.isEmpty())
            co_await Bluez::Call(
                adapterPath, Bluez::Adapter, QStringLiteral("StopDiscovery"), Bluez::CallTimeoutMilliseconds);
    } catch (const Bluez::Error &) {
        // A discovery that BlueZ no longer runs is stopped as well.
    }
    // A Start made while StopDiscovery was pending has set Started again, which must not be
    // overwritten.
    if (!alive || status != DeviceWatcherStatus::Stopping)
        co_return;
    status = DeviceWatcherStatus::Stopped;
    discovery.Stopped();
}

bool BluezDeviceWatcher::matchesQuery(const QString &path) const
{
    const BluezDevice *device = objects.DeviceAt(path);
    return device && device->Alias.contains(QLatin1String(DeviceDiscovery::ProductWord), Qt::CaseInsensitive);
}

void BluezDeviceWatcher::reportAdded(const QString &path)
{
    if (matchesQuery(path) && !discovery.FindInformation(objects.DeviceId(path)))
        discovery.Added(objects.Information(path));
}

void BluezDeviceWatcher::report(const QString &path)
{
    if (!matchesQuery(path))
        return;
    // A device the search does not hold is new to it: BlueZ created it before it knew the name, or
    // the search dropped it as gone and now hears it again. The change itself (a signal strength
    // heard) follows as an update.
    reportAdded(path);
    discovery.Updated(objects.Update(path));
    recheckWhenWindowEnds(path);
}

void BluezDeviceWatcher::recheckWhenWindowEnds(const QString &path)
{
    const DeviceProperties reported = objects.Update(path).Properties;
    if (reported.IsPresent.value_or(false) || !reported.LastSeenTime)
        return;
    // This holds the time since the device was last heard. With a window of 10000 ms and a device
    // heard 4000 ms ago, 6000 are left and the timer fires after 6001, just past the window.
    const qint64 ends = reported.LastSeenTime->msecsTo(QDateTime::currentDateTimeUtc());
    const qint64 left = DeviceDiscovery::RecentMilliseconds - ends;
    if (left < 0)
        return;
    QTimer::singleShot(left + 1, this, [this, path] {
        if (running() && matchesQuery(path))
            discovery.Updated(objects.Update(path));
    });
}
