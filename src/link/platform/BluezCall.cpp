/*
 * Carries the method calls to BlueZ over the system bus. Call suspends its coroutine until the
 * reply and turns an error reply into a thrown Error, RegisterWithManager builds on it, and
 * CallBeforeExit blocks instead.
 */
#include "link/platform/BluezCall.h"

#include "core/OutsideText.h"

#include <QDBusPendingCall>
#include <qcoro/qcorodbuspendingcall.h>

namespace Bluez {

QDBusConnection Bus()
{
    return QDBusConnection::systemBus();
}

// The base class is built first and copies the name, so moving it afterwards is sound. Name()
// stays unescaped for comparisons.
Error::Error(QString name, const QString &message)
    : std::runtime_error(
        QStringLiteral("%1: %2").arg(OutsideText::Escaped(name), OutsideText::Escaped(message)).toStdString())
    , name(std::move(name))
{
}

// Parameters are taken by value because the coroutine outlives the caller's temporaries.
QCoro::Task<QDBusMessage> Call(
    QString path, QString interface, QString method, QVariantList arguments, int timeoutMilliseconds)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = co_await Bus().asyncCall(call, timeoutMilliseconds);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw Error(reply.errorName(), reply.errorMessage());
    co_return reply;
}

// Not a coroutine: g++ 12 mishandles temporaries built inside coroutine bodies.
QCoro::Task<QDBusMessage> Call(QString path, QString interface, QString method, int timeoutMilliseconds)
{
    return Call(
        std::move(path), std::move(interface), std::move(method), QVariantList(), timeoutMilliseconds);
}

void CallBeforeExit(
    const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, path, interface, method);
    call.setArguments(arguments);
    Bus().call(call, QDBus::Block, ExitCallTimeoutMilliseconds);
}

QCoro::Task<void> RegisterWithManager(
    QObject *object, QString objectPath, QString manager, QString method, QVariantList arguments)
{
    QDBusConnection bus = Bus();
    // Exported before BlueZ hears of it, so that it can be called at once. The export stays when
    // BlueZ leaves, hence the test on a later registration. Only slots marked Q_SCRIPTABLE are
    // reachable.
    if (!bus.objectRegisteredAt(objectPath))
        bus.registerObject(objectPath, object, QDBusConnection::ExportScriptableSlots);
    try {
        co_await Call(ManagerPath, manager, method, arguments, CallTimeoutMilliseconds);
    } catch (const Error &error) {
        if (error.Name() != QLatin1String("org.bluez.Error.AlreadyExists"))
            throw;
    }
}

} // namespace Bluez
