/*
 * Holds the streams BlueZ opens for our client profile until the connecting code collects them.
 * Register announces the profile once, NewConnection stores a descriptor under the device's path,
 * and TakeConnection hands it on. A descriptor in the map belongs to this object, which closes it
 * on replacement, disconnection or destruction.
 */
#include "link/platform/BluezProfile.h"

#include "link/platform/BluezCall.h"

#include <QDBusConnection>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Outside the coroutines: g++ 12 mishandles braced lists inside coroutine bodies.
QVariantList profileArguments()
{
    const QVariantMap options {
        { QStringLiteral("Name"), QStringLiteral("WEXA serial port") },
        { QStringLiteral("Role"), QStringLiteral("client") },
        { QStringLiteral("AutoConnect"), false },
    };
    return { QVariant::fromValue(QDBusObjectPath(BluezProfile::ObjectPath)), Bluez::SerialPortUuid, options };
}

} // namespace

BluezProfile::~BluezProfile()
{
    for (const int fd : std::as_const(waiting))
        ::close(fd);
}

QCoro::Task<void> BluezProfile::Register()
{
    if (registered)
        co_return;
    co_await Bluez::RegisterWithManager(
        this, ObjectPath, Bluez::ProfileManager, QStringLiteral("RegisterProfile"), profileArguments());
    // Set only after the call succeeded, so a Register that threw can be tried again.
    registered = true;
}

int BluezProfile::TakeConnection(const QString &devicePath)
{
    // Taking removes the entry, so the destructor will not close a descriptor the caller now owns.
    return waiting.contains(devicePath) ? waiting.take(devicePath) : -1;
}

void BluezProfile::Release()
{
    registered = false;
}

void BluezProfile::NewConnection(
    const QDBusObjectPath &device, const QDBusUnixFileDescriptor &fd, const QVariantMap &)
{
    // A copy of the message's descriptor would keep the stream open after we close it: keep our own.
    const int own = fd.isValid() ? ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0) {
        sendErrorReply(
            QStringLiteral("org.bluez.Error.Rejected"), QStringLiteral("No stream was handed over."));
        return;
    }
    // Inserting over an older descriptor would lose its number and leave it open.
    closeWaiting(device.path());
    waiting.insert(device.path(), own);
}

void BluezProfile::RequestDisconnection(const QDBusObjectPath &device)
{
    closeWaiting(device.path());
}

void BluezProfile::closeWaiting(const QString &devicePath)
{
    if (waiting.contains(devicePath))
        ::close(waiting.take(devicePath));
}
