/*
 * Answers the pairing questions that BlueZ puts to this process over D-Bus. BluezLink::Pair calls
 * Register, then BeginPairing, then BlueZ's Pair, then EndPairing; between the last two the slots
 * here are called back. Each slot first checks its caller, and those that need the user mark the
 * reply as delayed and start a coroutine, which sends the answer once the dialog closes. The
 * coroutines share one prompt source, so at most one prompt awaits an answer, and closing it makes
 * its coroutine end without a reply.
 */
#include "link/platform/BluezAgent.h"

#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/OutsideText.h"
#include "core/ServiceRegistry.h"
#include "link/platform/BluezCall.h"
#include "link/platform/BluezObjects.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>

namespace {

// Sent only when the user leaves a code prompt without an entry; every other refusal here uses
// Rejected.
const QString CanceledError = QStringLiteral("org.bluez.Error.Canceled");
const QString RejectedError = QStringLiteral("org.bluez.Error.Rejected");

// Outside the coroutines: g++ 12 mishandles braced lists inside coroutine bodies.
QVariantList agentArguments(bool withCapability)
{
    // RegisterAgent takes the path and a capability, UnregisterAgent the path alone. The path must
    // travel as a D-Bus object path, not as a plain string.
    QVariantList arguments { QVariant::fromValue(QDBusObjectPath(BluezAgent::ObjectPath)) };
    if (withCapability)
        arguments << QStringLiteral("KeyboardDisplay");
    return arguments;
}

} // namespace

// Only a reference is kept and the destructor still reads it, so the BluezObjects must outlive the
// agent.
BluezAgent::BluezAgent(const BluezObjects &objects)
    : objects(objects)
{
}

BluezAgent::~BluezAgent()
{
    // Comes first so that a coroutine still waiting for the user finds its token cancelled and
    // leaves the agent alone.
    closePrompt();
    if (registered && !objects.Owner().isEmpty())
        Bluez::CallBeforeExit(Bluez::ManagerPath, Bluez::AgentManager, QStringLiteral("UnregisterAgent"),
            agentArguments(false));
}

QCoro::Task<void> BluezAgent::Register()
{
    if (registered)
        co_return;
    co_await Bluez::RegisterWithManager(
        this, ObjectPath, Bluez::AgentManager, QStringLiteral("RegisterAgent"), agentArguments(true));
    // Reached only when the call did not throw, so after a failure the next Register tries again.
    registered = true;
}

// Clearing the flag lets the next Register call BlueZ again, and spares the destructor an
// unregistration that has no counterpart.
void BluezAgent::Forget()
{
    registered = false;
    closePrompt();
}

void BluezAgent::BeginPairing(const QString &devicePath, const QString &name)
{
    // Must be set before Pair is called: answersFor compares each request with this path and
    // refuses all while it is empty.
    pairingPath = devicePath;
    pairingName = OutsideText::Escaped(name);
    // A refusal in an earlier pairing must not count for this one. EndPairing leaves the flag as
    // it is.
    userDeclined = false;
}

void BluezAgent::EndPairing()
{
    pairingPath.clear();
    closePrompt();
}

bool BluezAgent::answersFor(const QDBusObjectPath &device)
{
    // message() is the D-Bus call being handled, so this may run only inside a slot that D-Bus
    // invoked, not after a co_await.
    if (objects.IsFromBluez(message()) && !pairingPath.isEmpty() && device.path() == pairingPath)
        return true;
    Logging::WriteToLogs(
        QStringLiteral("Rejected a Bluetooth agent request (%1) that is not for our pairing.")
            .arg(message().member()));
    // Once an error reply is sent, Qt ignores the slot's return value; callers just return an
    // empty value.
    sendErrorReply(RejectedError, QStringLiteral("This agent answers only for its own pairing."));
    return false;
}

bool BluezAgent::fromBluez()
{
    // The check for calls that name no device: Release and Cancel.
    if (objects.IsFromBluez(message()))
        return true;
    sendErrorReply(RejectedError, QStringLiteral("Only BlueZ calls this agent."));
    return false;
}

void BluezAgent::Release()
{
    if (!fromBluez())
        return;
    Forget();
}

QString BluezAgent::RequestPinCode(const QDBusObjectPath &device)
{
    if (!answersFor(device))
        return QString();
    // Without this Qt would send the empty string returned below as the PIN. The request is passed
    // on by value because message() is gone once the slot returns.
    setDelayedReply(true);
    askForCode(message(), QStringLiteral("Enter the PIN code of %1.").arg(pairingName), false);
    return QString();
}

uint BluezAgent::RequestPasskey(const QDBusObjectPath &device)
{
    if (!answersFor(device))
        return 0;
    setDelayedReply(true);
    // The last argument makes the coroutine insist on a number and reply with a uint, the type
    // this method declares.
    askForCode(message(), QStringLiteral("Enter the passkey of %1.").arg(pairingName), true);
    return 0;
}

void BluezAgent::RequestConfirmation(const QDBusObjectPath &device, uint passkey)
{
    if (!answersFor(device))
        return;
    setDelayedReply(true);
    // Padded to six digits, as a device shows it: 1234 appears as 001234.
    askToConfirm(message(),
        QStringLiteral("Does %1 show the passkey %2?")
            .arg(pairingName)
            .arg(passkey, 6, 10, QLatin1Char('0')));
}

// The robot has no screen or keyboard to show these on; our pairing goes on.
void BluezAgent::DisplayPinCode(const QDBusObjectPath &device, const QString &)
{
    // The result needs no look: on true the plain return sends an empty success reply, on false
    // the error is already sent.
    answersFor(device);
}

void BluezAgent::DisplayPasskey(const QDBusObjectPath &device, uint, ushort)
{
    answersFor(device);
}

// The user chose the robot to pair with; nothing more to ask about it.
void BluezAgent::RequestAuthorization(const QDBusObjectPath &device)
{
    answersFor(device);
}

void BluezAgent::AuthorizeService(const QDBusObjectPath &device, const QString &uuid)
{
    if (!answersFor(device))
        return;
    // Returning without an error is the consent. UUIDs are compared without regard to case, as
    // their hex digits may come in either.
    if (uuid.compare(Bluez::SerialPortUuid, Qt::CaseInsensitive) != 0)
        sendErrorReply(RejectedError, QStringLiteral("Only the Serial Port service is authorised."));
}

void BluezAgent::Cancel()
{
    // The pairing path stays set, so BlueZ may ask again within the same pairing.
    if (fromBluez())
        closePrompt();
}

CancellationToken BluezAgent::openPrompt()
{
    // A second request replaces the first, whose coroutine then sends nothing.
    closePrompt();
    prompt = std::make_unique<CancellationTokenSource>();
    return prompt->Token();
}

void BluezAgent::closePrompt()
{
    // Cancelled before it is dropped, since the waiting coroutine learns of the closing only
    // through its token.
    if (prompt)
        prompt->Cancel();
    prompt.reset();
}

QCoro::Task<void> BluezAgent::askForCode(QDBusMessage request, QString message, bool numeric)
{
    // Taken before the first suspension: the agent may be destroyed while the dialog is open, so
    // this is tested before any member is touched.
    const QPointer<BluezAgent> alive(this);
    const CancellationToken closed = openPrompt();
    const std::optional<QString> entered
        = co_await ServiceRegistry::Get<IDialogs>().DisplayPrompt(QStringLiteral("Pairing"), message,
            QStringLiteral("OK"), QStringLiteral("Cancel"), QString(), false, closed);
    // BlueZ cancelled the request (or left): it waits for no answer.
    if (!alive || closed.IsCancellationRequested())
        co_return;
    userDeclined = !entered;
    bool isNumber = true;
    // "001234" gives 1234, while "12ab" or an empty entry clears isNumber. For a PIN the number is
    // ignored and the trimmed text is sent.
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
    const QPointer<BluezAgent> alive(this);
    const CancellationToken closed = openPrompt();
    const bool accepted = co_await ServiceRegistry::Get<IDialogs>().DisplayConfirm(
        QStringLiteral("Pairing"), message, QStringLiteral("Yes"), QStringLiteral("No"));
    if (!alive || closed.IsCancellationRequested())
        co_return;
    // Pair reads this through UserDeclined to tell the user's refusal from the robot's.
    userDeclined = !accepted;
    Bluez::Bus().send(accepted
            ? request.createReply()
            : request.createErrorReply(RejectedError, QStringLiteral("The user refused the passkey.")));
}
