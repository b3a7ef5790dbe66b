#pragma once

#include "link/DeviceInformation.h"
#include "link/platform/BluezDeviceProperties.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// BlueZ's adapters and devices as the link knows them: loaded once from the object manager and kept
// current by its signals, which it follows from construction until it is destroyed. It also follows
// who owns org.bluez: BlueZ may stop or crash and come back, and only its current owner speaks for it.
class BluezObjects : public QObject {
    Q_OBJECT
public:
    struct Adapter {
        QString Address; // lower case, as the device identifiers carry it
        bool Powered = false;
    };

    BluezObjects();

    // Reads every object BlueZ has; throws Bluez::Error when BlueZ does not answer.
    QCoro::Task<void> Load();

    // The unique bus name of the running BlueZ; empty while none is known to run.
    const QString &Owner() const { return owner; }
    // True for a call that BlueZ's current owner sent.
    bool IsFromBluez(const QDBusMessage &message) const;

    // The first adapter in BlueZ's order (hci0 before hci1), or empty.
    QString DefaultAdapterPath() const;
    const Adapter *AdapterAt(const QString &path) const;
    const BluezDevice *DeviceAt(const QString &path) const;
    QStringList DevicePaths() const;
    // The identifier the search knows a device by: its adapter's address and its own; empty when one is
    // not known.
    QString DeviceId(const QString &path) const;
    QString PathOfId(const QString &id) const;
    DeviceInformation Information(const QString &path) const;
    DeviceInformationUpdate Update(const QString &path) const;

signals:
    void DeviceAdded(const QString &path);
    void DeviceChanged(const QString &path);
    void DeviceRemoved(const QString &path, const QString &id);
    // BlueZ left the bus (stopped or crashed): what it knew is gone, and so are our registrations.
    void BluezLeft();
    // A BlueZ took org.bluez again; it knows nothing of us yet.
    void BluezReturned();

private slots:
    void interfacesAdded(const QDBusMessage &message);
    void interfacesRemoved(const QDBusMessage &message);
    void propertiesChanged(const QDBusMessage &message);
    void ownerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    struct KnownDevice {
        BluezDevice device;
        std::optional<QDateTime> lastSeen; // when the link last heard the device over the air
    };
    void forgetAll();
    void addInterfaces(const QString &path, const QMap<QString, QVariantMap> &interfaces);
    DeviceProperties properties(const QString &path) const;

    QMap<QString, Adapter> adapters;
    QMap<QString, KnownDevice> devices;
    QDBusServiceWatcher serviceWatcher;
    QString owner;
};
