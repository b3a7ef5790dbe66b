/*
 * Turns the error name of a failed pairing into the sentence shown to the user, from a fixed
 * table.
 */
#include "link/platform/PairingFailure.h"

#include <QHash>

namespace PairingFailure {

QString Text(const QString &errorName, bool userDeclined)
{
    // Comes before the lookup, so the user's own cancelling is reported as such whatever error
    // name came with it.
    if (userDeclined)
        return QStringLiteral("Pairing cancelled.");
    static const QHash<QString, QString> texts {
        { QStringLiteral("org.bluez.Error.AuthenticationFailed"),
            QStringLiteral("Pairing failed: the robot did not accept the PIN.") },
        { QStringLiteral("org.bluez.Error.AuthenticationRejected"),
            QStringLiteral("Pairing refused by the robot.") },
        { QStringLiteral("org.bluez.Error.AuthenticationCanceled"),
            QStringLiteral("Pairing was cancelled by the robot or the Bluetooth service.") },
        { QStringLiteral("org.bluez.Error.AuthenticationTimeout"),
            QStringLiteral("Pairing timed out. Please try again.") },
        { QStringLiteral("org.bluez.Error.ConnectionAttemptFailed"),
            QStringLiteral("Pairing failed: the robot did not answer. Is it on and in range?") },
    };
    // The match is exact; a name that is not in the table, or an empty one, gets this general
    // text.
    return texts.value(errorName, QStringLiteral("Pairing failed."));
}

} // namespace PairingFailure
