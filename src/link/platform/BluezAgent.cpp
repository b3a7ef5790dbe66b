/*
 * Answers BlueZ's pairing questions by asking the user. A request slot marks its D-Bus reply as
 * delayed, starts a dialog coroutine and returns at once, so the event loop keeps running; the
 * coroutine sends the real reply when the user is done. Requests are numbered, and Cancel uses the
 * numbers to silence the dialogs still open.
 */
#include "link/platform/BluezAgent.h"

#include "core/IDialogs.h"
#include "core/ServiceRegistry.h"
#include "link/platform/BluezCall.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

const QString CanceledError = QStringLiteral("org.bluez.Error.Canceled");
const QString RejectedError = QStringLiteral("org.bluez.Error.Rejected");

// For /org/bluez/hci0/dev_00_11_22_33_44_55 the last section without its first four characters
// gives 00:11:22:33:44:55.
QString deviceName(const QDBusObjectPath &device)
{
    // The object path ends with the device's address, dev_AA_BB_CC_DD_EE_FF.
    return device.path().section(QLatin1Char('/'), -1).mid(4).replace(QLatin1Char('_'), QLatin1Char(':'));
}

// Outside the coroutines: g++ 12 mishandles braced lists inside coroutine bodies.
QVariantList agentArguments(bool withCapability)
{
    QVariantList arguments { QVariant::fromValue(QDBusObjectPath(BluezAgent::ObjectPath)) };
    if (withCapability)
        arguments << QStringLiteral("KeyboardDisplay");
    return arguments;
}

} // namespace

QCoro::Task<void> BluezAgent::Register()
{
    if (registered)
        co_return;
    co_await Bluez::RegisterWithManager(
        this, ObjectPath, Bluez::AgentManager, QStringLiteral("RegisterAgent"), agentArguments(true));
    co_await Bluez::Call(Bluez::ManagerPath, Bluez::AgentManager, QStringLiteral("RequestDefaultAgent"),
        agentArguments(false), Bluez::CallTimeoutMilliseconds);
    // Set only after both calls succeeded, so an exception leaves the agent unregistered and the
    // next Register tries again. Release clears it for the same purpose.
    registered = true;
}

void BluezAgent::Release()
{
    registered = false;
}

QString BluezAgent::RequestPinCode(const QDBusObjectPath &device)
{
    // With a delayed reply Qt does not send the returned value; the empty string only satisfies
    // the signature.
    setDelayedReply(true);
    askForCode(message(), QStringLiteral("Enter the PIN code of %1.").arg(deviceName(device)), false);
    return QString();
}

uint BluezAgent::RequestPasskey(const QDBusObjectPath &device)
{
    setDelayedReply(true);
    askForCode(message(), QStringLiteral("Enter the passkey of %1.").arg(deviceName(device)), true);
    return 0;
}

void BluezAgent::RequestConfirmation(const QDBusObjectPath &device, uint passkey)
{
    setDelayedReply(true);
    // Padded to six digits, so that 42 is shown as 000042.
    askToConfirm(message(),
        QStringLiteral("Does %1 show the passkey %2?")
            .arg(deviceName(device))
            .arg(passkey, 6, 10, QLatin1Char('0')));
}

// The robot has no screen or keyboard to show these on; pairing goes on.
void BluezAgent::DisplayPinCode(const QDBusObjectPath &, const QString &) { }
void BluezAgent::DisplayPasskey(const QDBusObjectPath &, uint, ushort) { }

// The user chose the robot to pair with; nothing more to ask.
void BluezAgent::RequestAuthorization(const QDBusObjectPath &) { }
void BluezAgent::AuthorizeService(const QDBusObjectPath &, const QString &) { }

void BluezAgent::Cancel()
{
    // With two requests open this becomes 2: answers 1 and 2 are dropped, while a later request
    // gets number 3 and is answered.
    cancelledUpTo = requestCount;
}

QCoro::Task<void> BluezAgent::askForCode(QDBusMessage request, QString message, bool numeric)
{
    // Taken before the dialog is awaited, since requestCount may have grown by the time the user
    // answers.
    const quint64 number = ++requestCount;
    const std::optional<QString> entered = co_await ServiceRegistry::Get<IDialogs>().DisplayPrompt(
        QStringLiteral("Pairing"), message, QStringLiteral("OK"), QStringLiteral("Cancel"), QString(), false);
    if (number <= cancelledUpTo)
        co_return;
    bool isNumber = true;
    // Matters only for a passkey: "000123" is sent as 123, and letters or an empty entry are
    // rejected. A PIN code goes out as trimmed text and keeps its leading zeros.
    const uint passkey = entered ? entered->trimmed().toUInt(&isNumber) : 0;
    QDBusMessage reply;
    if (!entered)
        reply = request.createErrorReply(CanceledError, QStringLiteral("The user cancelled the pairing."));
    else if (numeric && (!isNumber || passkey > 999999))
        reply = request.createErrorReply(
            RejectedError, QStringLiteral("A passkey is a number of up to six digits."));
    else
        reply = request.createReply(numeric ? QVariant(passkey) : QVariant(entered->trimmed()));
    Bluez::Bus().send(reply);
}

QCoro::Task<void> BluezAgent::askToConfirm(QDBusMessage request, QString message)
{
    const quint64 number = ++requestCount;
    const bool accepted = co_await ServiceRegistry::Get<IDialogs>().DisplayConfirm(
        QStringLiteral("Pairing"), message, QStringLiteral("Yes"), QStringLiteral("No"));
    if (number <= cancelledUpTo)
        co_return;
    // The reply to an accepted confirmation is empty; refusal is expressed by the error alone.
    Bluez::Bus().send(accepted
            ? request.createReply()
            : request.createErrorReply(RejectedError, QStringLiteral("The user refused the passkey.")));
}
