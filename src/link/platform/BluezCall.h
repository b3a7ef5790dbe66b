#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// BlueZ on the system bus: its names, and asynchronous calls that always end within a time limit.
namespace Bluez {

inline const QString Service = QStringLiteral("org.bluez");
inline const QString ObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString Adapter = QStringLiteral("org.bluez.Adapter1");
inline const QString Device = QStringLiteral("org.bluez.Device1");
inline const QString AgentManager = QStringLiteral("org.bluez.AgentManager1");
inline const QString ProfileManager = QStringLiteral("org.bluez.ProfileManager1");
inline const QString ManagerPath = QStringLiteral("/org/bluez");
inline const QString SerialPortUuid = QStringLiteral("00001101-0000-1000-8000-00805f9b34fb");

// Time limits of the calls: most answer at once; pairing waits for a person typing a PIN.
inline constexpr int CallTimeoutMilliseconds = 5000;
inline constexpr int PairTimeoutMilliseconds = 65000;
inline constexpr int ConnectProfileTimeoutMilliseconds = 20000;
// Leaving the application waits this long at most for each of BlueZ's answers.
inline constexpr int ExitCallTimeoutMilliseconds = 1000;

QDBusConnection Bus();

// An error answer of BlueZ or of the bus, with its D-Bus error name. Its text is the answer's, escaped
// for the log and the screen.
class Error : public std::runtime_error {
public:
    Error(QString name, const QString &message);
    const QString &Name() const { return name; }

private:
    QString name;
};

// The reply of a method call; throws Bluez::Error for an error answer or a call that timed out.
QCoro::Task<QDBusMessage> Call(
    QString path, QString interface, QString method, QVariantList arguments, int timeoutMilliseconds);
// A call without arguments.
QCoro::Task<QDBusMessage> Call(QString path, QString interface, QString method, int timeoutMilliseconds);

// A call that must reach BlueZ while the application ends, when no event loop will take an answer:
// it blocks for ExitCallTimeoutMilliseconds at most; errors are dropped. Only for calls that BlueZ
// answers without calling back into this process.
void CallBeforeExit(
    const QString &path, const QString &interface, const QString &method, const QVariantList &arguments);

// Exports the object at its path (once) and registers it with one of BlueZ's managers; a registration
// BlueZ holds already counts as done.
QCoro::Task<void> RegisterWithManager(
    QObject *object, QString objectPath, QString manager, QString method, QVariantList arguments);

} // namespace Bluez
