#pragma once

#include <QString>

// What the engineer is told when BlueZ ends a pairing without a bond. On Windows the system's own
// pairing dialog says why; on Linux our agent is that dialog, so the link says it.
namespace PairingFailure {

// The toast text for BlueZ's error name; userDeclined: the user cancelled our prompt.
QString Text(const QString &errorName, bool userDeclined);

} // namespace PairingFailure
