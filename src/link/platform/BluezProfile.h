#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

// Our Serial Port profile (org.bluez.Profile1) as a client: Device1.ConnectProfile makes BlueZ open
// the robot's RFCOMM channel and hand it over through NewConnection, as a file descriptor that waits
// here until the connecting code takes it.
class BluezProfile : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Profile1")
public:
    static inline const QString ObjectPath = QStringLiteral("/org/wexa/config/serial_port");

    ~BluezProfile() override;

    // Throws Bluez::Error when BlueZ refuses the profile.
    QCoro::Task<void> Register();
    // The stream BlueZ handed over for the device, now owned by the caller; -1 when there is none.
    int TakeConnection(const QString &devicePath);

public slots:
    Q_SCRIPTABLE void Release();
    Q_SCRIPTABLE void NewConnection(
        const QDBusObjectPath &device, const QDBusUnixFileDescriptor &fd, const QVariantMap &properties);
    Q_SCRIPTABLE void RequestDisconnection(const QDBusObjectPath &device);

private:
    void closeWaiting(const QString &devicePath);

    bool registered = false;
    QHash<QString, int> waiting;
};
