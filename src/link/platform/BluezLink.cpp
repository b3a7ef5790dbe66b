#include "link/platform/BluezLink.h"

#include "core/Logging.h"
#include "core/OutsideText.h"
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

BluezLink::BluezLink()
    : agent(Objects)
    , profile(Objects)
{
    // A crashed BlueZ sends no Release: its leaving is the only word that our registrations are gone.
    QObject::connect(&Objects, &BluezObjects::BluezLeft, &Objects, [this] {
        agent.Forget();
        profile.Forget();
    });
}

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

QCoro::Task<BluezLink::PairingOutcome> BluezLink::Pair(QString devicePath, QString name)
{
    co_await agent.Register();
    agent.BeginPairing(devicePath, name);
    PairingOutcome outcome;
    try {
        co_await Bluez::Call(
            devicePath, Bluez::Device, QStringLiteral("Pair"), Bluez::PairTimeoutMilliseconds);
        outcome.Paired = true;
    } catch (const Bluez::Error &error) {
        if (!isPairingOutcome(error.Name())) {
            agent.EndPairing();
            throw;
        }
        outcome.Paired = error.Name() == QLatin1String("org.bluez.Error.AlreadyExists");
        outcome.Error = error.Name();
        outcome.UserDeclined = agent.UserDeclined();
    }
    agent.EndPairing();
    co_return outcome;
}

QCoro::Task<std::shared_ptr<QLocalSocket>> BluezLink::ConnectSerialPort(QString devicePath, QString name)
{
    co_await profile.Register();
    profile.Expect(devicePath);
    QString failure;
    try {
        // BlueZ hands the stream to the profile before it answers.
        co_await Bluez::Call(devicePath, Bluez::Device, QStringLiteral("ConnectProfile"),
            serialPortArgument(), Bluez::ConnectProfileTimeoutMilliseconds);
    } catch (const Bluez::Error &error) {
        failure = QString::fromStdString(error.what());
    }
    profile.Expect(QString());
    if (!failure.isEmpty()) {
        Logging::WriteToLogs(QStringLiteral("The Serial Port of %1 did not connect: %2")
                                 .arg(OutsideText::Escaped(name), failure));
        co_return std::shared_ptr<QLocalSocket>();
    }
    const int fd = profile.TakeConnection(devicePath);
    if (fd < 0) {
        // BlueZ holds the service connected already (its answer to a second ConnectProfile): only
        // ending its side lets the next try get a stream.
        Logging::WriteToLogs(
            QStringLiteral("BlueZ reported the Serial Port of %1 connected without handing over a stream; "
                           "releasing it.")
                .arg(OutsideText::Escaped(name)));
        co_await ReleaseSerialPort(devicePath);
        co_return std::shared_ptr<QLocalSocket>();
    }
    auto socket = std::make_shared<QLocalSocket>();
    if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(fd);
        co_return std::shared_ptr<QLocalSocket>();
    }
    co_return socket;
}

QCoro::Task<void> BluezLink::ReleaseSerialPort(QString devicePath)
{
    try {
        co_await Bluez::Call(devicePath, Bluez::Device, QStringLiteral("DisconnectProfile"),
            serialPortArgument(), Bluez::CallTimeoutMilliseconds);
    } catch (const Bluez::Error &error) {
        Logging::WriteToLogs(QStringLiteral("BlueZ did not end the Serial Port link: %1")
                                 .arg(QString::fromStdString(error.what())));
    }
}

QCoro::Task<void> BluezLink::Unpair(QString devicePath)
{
    const BluezDevice *device = Objects.DeviceAt(devicePath);
    const QString adapterPath = device ? device->AdapterPath : Objects.DefaultAdapterPath();
    co_await Bluez::Call(adapterPath, Bluez::Adapter, QStringLiteral("RemoveDevice"),
        deviceArgument(devicePath), Bluez::CallTimeoutMilliseconds);
}
