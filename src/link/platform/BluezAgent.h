#pragma once

#include "core/CancellationToken.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>

class BluezObjects;

// Our own pairing agent (org.bluez.Agent1): BlueZ asks it for what our pairing needs, and it asks the
// user through the platform's dialogs. Device1.Pair uses the calling client's agent, so it is not
// the computer's default agent: it answers only BlueZ's current owner, only about the robot being
// paired, and rejects everything else (another device's pairing, a service other than the Serial
// Port, any call outside our pairing).
class BluezAgent : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Agent1")
public:
    static inline const QString ObjectPath = QStringLiteral("/org/wexa/config/agent");

    explicit BluezAgent(const BluezObjects &objects);
    // Unregisters from BlueZ, within a short time limit.
    ~BluezAgent() override;
    BluezAgent(const BluezAgent &) = delete;
    BluezAgent &operator=(const BluezAgent &) = delete;

    // Throws Bluez::Error when BlueZ refuses the agent.
    QCoro::Task<void> Register();
    // BlueZ left: it holds our agent no more, and what it asked is void.
    void Forget();

    // The robot whose pairing the agent answers for, named in the prompts, until EndPairing.
    void BeginPairing(const QString &devicePath, const QString &name);
    void EndPairing();
    // True when the user cancelled a prompt of the current pairing.
    bool UserDeclined() const { return userDeclined; }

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
    // True for a call of BlueZ's current owner; another caller is answered Rejected.
    bool fromBluez();
    // True for a call of BlueZ about the robot being paired; anything else is answered Rejected.
    bool answersFor(const QDBusObjectPath &device);
    // Answers the pending request with the user's entry, or with Canceled when the user cancels.
    QCoro::Task<void> askForCode(QDBusMessage request, QString message, bool numeric);
    QCoro::Task<void> askToConfirm(QDBusMessage request, QString message);
    // A new prompt's closer; BlueZ's Cancel (or its leaving) closes the prompt open.
    CancellationToken openPrompt();
    void closePrompt();

    const BluezObjects &objects;
    bool registered = false;
    QString pairingPath;
    QString pairingName; // escaped, as the prompts show it
    bool userDeclined = false;
    std::unique_ptr<CancellationTokenSource> prompt;
};
