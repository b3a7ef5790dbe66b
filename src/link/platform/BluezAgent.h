#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <qcoro/qcorotask.h>

// Our own pairing agent (org.bluez.Agent1): BlueZ asks it for what a pairing needs, and it asks the
// user through the platform's dialogs. Registered as the default agent at the first pairing.
class BluezAgent : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Agent1")
public:
    static inline const QString ObjectPath = QStringLiteral("/org/wexa/config/agent");

    // Throws Bluez::Error when BlueZ refuses the agent.
    QCoro::Task<void> Register();

public slots:
    Q_SCRIPTABLE void Release();
    Q_SCRIPTABLE QString RequestPinCode(const QDBusObjectPath &device);
    Q_SCRIPTABLE uint RequestPasskey(const QDBusObjectPath &device);
    Q_SCRIPTABLE void DisplayPinCode(const QDBusObjectPath &device, const QString &pincode);
    Q_SCRIPTABLE void DisplayPasskey(const QDBusObjectPath &device, uint passkey, ushort entered);
    Q_SCRIPTABLE void RequestConfirmation(const QDBusObjectPath &device, uint passkey);
    Q_SCRIPTABLE void RequestAuthorization(const QDBusObjectPath &device);
    Q_SCRIPTABLE void AuthorizeService(const QDBusObjectPath &device, const QString &uuid);
    Q_SCRIPTABLE void Cancel();

private:
    // Answers the pending request with the user's entry, or with Canceled when the user cancels.
    QCoro::Task<void> askForCode(QDBusMessage request, QString message, bool numeric);
    QCoro::Task<void> askToConfirm(QDBusMessage request, QString message);

    bool registered = false;
    // Requests BlueZ cancelled while the user was still asked; their answers are dropped.
    quint64 requestCount = 0;
    quint64 cancelledUpTo = 0;
};
