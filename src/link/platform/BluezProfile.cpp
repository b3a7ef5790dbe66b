/*
 * Holds, by device path, the streams BlueZ has handed over until the connecting code takes them or
 * they are closed here. The connecting code names its device with Expect before BlueZ connects it,
 * since NewConnection turns away a stream for another path, and then collects the descriptor with
 * TakeConnection. Register sets the flag that tells the destructor whether there is something to
 * unregister, and Forget clears it together with the waiting streams.
 */
#include "link/platform/BluezProfile.h"

#include "core/Logging.h"
#include "link/platform/BluezCall.h"
#include "link/platform/BluezObjects.h"

#include <QDBusConnection>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString RejectedError = QStringLiteral("org.bluez.Error.Rejected");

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

QVariantList pathArgument()
{
    return { QVariant::fromValue(QDBusObjectPath(BluezProfile::ObjectPath)) };
}

} // namespace

BluezProfile::BluezProfile(const BluezObjects &objects)
    : objects(objects)
{
}

BluezProfile::~BluezProfile()
{
    // The descriptors are plain numbers in a hash, so nothing else would close them.
    closeAllWaiting();
    if (registered && !objects.Owner().isEmpty())
        Bluez::CallBeforeExit(
            Bluez::ManagerPath, Bluez::ProfileManager, QStringLiteral("UnregisterProfile"), pathArgument());
}

QCoro::Task<void> BluezProfile::Register()
{
    if (registered)
        co_return;
    co_await Bluez::RegisterWithManager(
        this, ObjectPath, Bluez::ProfileManager, QStringLiteral("RegisterProfile"), profileArguments());
    // Set only after BlueZ has accepted: when the call throws, the flag stays false and Register
    // can be tried again.
    registered = true;
}

void BluezProfile::Forget()
{
    // Without this the next Register would return early and leave a new BlueZ without the profile.
    registered = false;
    closeAllWaiting();
}

void BluezProfile::Expect(const QString &devicePath)
{
    expected = devicePath;
}

int BluezProfile::TakeConnection(const QString &devicePath)
{
    // Taking removes the entry, so closeAllWaiting can no longer close a descriptor the caller
    // owns; a second call gets -1.
    return waiting.contains(devicePath) ? waiting.take(devicePath) : -1;
}

void BluezProfile::Release()
{
    if (!objects.IsFromBluez(message())) {
        sendErrorReply(RejectedError, QStringLiteral("Only BlueZ releases the profile."));
        return;
    }
    Forget();
}

void BluezProfile::NewConnection(
    const QDBusObjectPath &device, const QDBusUnixFileDescriptor &fd, const QVariantMap &)
{
    if (!objects.IsFromBluez(message()) || expected.isEmpty() || device.path() != expected) {
        Logging::WriteToLogs(
            QStringLiteral("Rejected a Serial Port stream that no connection of ours asked for."));
        sendErrorReply(RejectedError, QStringLiteral("No connection to this device was asked for."));
        return;
    }
    // A copy of the message's descriptor would keep the stream open after we close it: keep our own.
    const int own = fd.isValid() ? ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    // Covers both an invalid descriptor and a failed duplication; 0 is a valid descriptor.
    if (own < 0) {
        sendErrorReply(RejectedError, QStringLiteral("No stream was handed over."));
        return;
    }
    // A second stream for the same device would overwrite the first number and leave that
    // descriptor open for good.
    closeWaiting(device.path());
    waiting.insert(device.path(), own);
}

void BluezProfile::RequestDisconnection(const QDBusObjectPath &device)
{
    if (!objects.IsFromBluez(message())) {
        sendErrorReply(RejectedError, QStringLiteral("Only BlueZ disconnects the profile."));
        return;
    }
    // Closes only a stream nobody has taken yet; the owner of a taken one learns of the request
    // from the signal.
    closeWaiting(device.path());
    emit DisconnectionRequested(device.path());
}

void BluezProfile::closeWaiting(const QString &devicePath)
{
    if (waiting.contains(devicePath))
        ::close(waiting.take(devicePath));
}

void BluezProfile::closeAllWaiting()
{
    for (const int fd : std::as_const(waiting))
        ::close(fd);
    waiting.clear();
}
