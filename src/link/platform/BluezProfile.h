#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class BluezObjects;

// Our Serial Port profile (org.bluez.Profile1) as a client: Device1.ConnectProfile makes BlueZ open
// the robot's RFCOMM channel and hand it over through NewConnection, as a file descriptor that waits
// here until the connecting code takes it. BlueZ keeps its own copy of the socket, so the link ends
// only when both are closed: Device1.DisconnectProfile, or our unregistering, ends BlueZ's side.
// Only BlueZ's current owner is answered, and only about the robot being connected.
class BluezProfile : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Profile1")
public:
    static inline const QString ObjectPath = QStringLiteral("/org/wexa/config/serial_port");

    explicit BluezProfile(const BluezObjects &objects);
    // Unregisters from BlueZ, within a short time limit; BlueZ then ends the profile's links.
    ~BluezProfile() override;
    BluezProfile(const BluezProfile &) = delete;
    BluezProfile &operator=(const BluezProfile &) = delete;

    // Throws Bluez::Error when BlueZ refuses the profile.
    QCoro::Task<void> Register();
    // BlueZ left: it holds our profile no more.
    void Forget();
    // The one device whose stream NewConnection may hand over; an empty path takes none.
    void Expect(const QString &devicePath);
    // The stream BlueZ handed over for the device, now owned by the caller; -1 when there is none.
    int TakeConnection(const QString &devicePath);

signals:
    // BlueZ asks us to let go of the device's stream (another program disconnected it).
    void DisconnectionRequested(const QString &devicePath);

public slots:
    Q_SCRIPTABLE void Release();
    Q_SCRIPTABLE void NewConnection(
        const QDBusObjectPath &device, const QDBusUnixFileDescriptor &fd, const QVariantMap &properties);
    Q_SCRIPTABLE void RequestDisconnection(const QDBusObjectPath &device);

private:
    void closeWaiting(const QString &devicePath);
    void closeAllWaiting();

    const BluezObjects &objects;
    bool registered = false;
    QString expected;
    QHash<QString, int> waiting;
};
