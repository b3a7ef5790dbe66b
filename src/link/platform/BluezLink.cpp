#include "link/platform/BluezLink.h"

#include "link/platform/BluezCall.h"

#include <QDBusObjectPath>
#include <unistd.h>

namespace {

// Pair's answers for a pairing that ended without a bond: the robot or the user said no, cancelled or
// did not answer in time, or the robot is paired already.
bool isPairingOutcome(const QString &errorName)
{
    static const QStringList outcomes {
        QStringLiteral("org.bluez.Error.AuthenticationFailed"),
        QStringLiteral("org.bluez.Error.AuthenticationCanceled"),
        QStringLiteral("org.bluez.Error.AuthenticationRejected"),
        QStringLiteral("org.bluez.Error.AuthenticationTimeout"),
        QStringLiteral("org.bluez.Error.ConnectionAttemptFailed"),
        QStringLiteral("org.bluez.Error.AlreadyExists"),
    };
    return outcomes.contains(errorName);
}

// Outside the coroutines: g++ 12 rejects some braced lists inside them.
QVariantList serialPortArgument()
{
    return { Bluez::SerialPortUuid };
}

QVariantList deviceArgument(const QString &devicePath)
{
    return { QVariant::fromValue(QDBusObjectPath(devicePath)) };
}

} // namespace

QCoro::Task<const BluezObjects::Adapter *> BluezLink::DefaultAdapter()
{
    try {
        co_await Objects.Load();
    } catch (const Bluez::Error &) {
        // No BlueZ on the bus, or no bus: no adapter.
        co_return static_cast<const BluezObjects::Adapter *>(nullptr);
    }
    const BluezObjects::Adapter *adapter = Objects.AdapterAt(Objects.DefaultAdapterPath());
    co_return adapter && adapter->Powered && !adapter->Address.isEmpty() ? adapter : nullptr;
}

QCoro::Task<BluezLink::PairingResult> BluezLink::Pair(QString devicePath)
{
    co_await agent.Register();
    try {
        co_await Bluez::Call(
            devicePath, Bluez::Device, QStringLiteral("Pair"), Bluez::PairTimeoutMilliseconds);
    } catch (const Bluez::Error &error) {
        if (!isPairingOutcome(error.Name()))
            throw;
        co_return PairingResult::NotPaired;
    }
    co_return PairingResult::Paired;
}

QCoro::Task<std::shared_ptr<QLocalSocket>> BluezLink::ConnectSerialPort(QString devicePath)
{
    co_await profile.Register();
    try {
        // BlueZ hands the stream to the profile before it answers.
        co_await Bluez::Call(devicePath, Bluez::Device, QStringLiteral("ConnectProfile"),
            serialPortArgument(), Bluez::ConnectProfileTimeoutMilliseconds);
    } catch (const Bluez::Error &) {
        co_return std::shared_ptr<QLocalSocket>();
    }
    const int fd = profile.TakeConnection(devicePath);
    if (fd < 0)
        co_return std::shared_ptr<QLocalSocket>();
    auto socket = std::make_shared<QLocalSocket>();
    if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(fd);
        co_return std::shared_ptr<QLocalSocket>();
    }
    co_return socket;
}

QCoro::Task<void> BluezLink::Unpair(QString devicePath)
{
    const BluezDevice *device = Objects.DeviceAt(devicePath);
    const QString adapterPath = device ? device->AdapterPath : Objects.DefaultAdapterPath();
    co_await Bluez::Call(adapterPath, Bluez::Adapter, QStringLiteral("RemoveDevice"),
        deviceArgument(devicePath), Bluez::CallTimeoutMilliseconds);
}
