/*
 * Looks for a fixed list of settings programs in order and starts the first one found as a
 * detached process, which can outlive this application.
 */
#include "link/platform/BluetoothSettingsLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

struct SettingsProgram {
    const char *program = nullptr;
    QStringList arguments;
};

} // namespace

namespace BluetoothSettingsLauncher {

bool Launch()
{
    const SettingsProgram known[] = {
        { "gnome-control-center", { QStringLiteral("bluetooth") } },
        { "systemsettings", { QStringLiteral("kcm_bluetooth") } },
        { "blueman-manager", {} },
        { "blueberry", {} },
    };
    for (const SettingsProgram &candidate : known) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
        // A program that is found but does not start ends the search with false; later candidates
        // are not tried.
        if (!path.isEmpty())
            return QProcess::startDetached(path, candidate.arguments);
    }
    return false;
}

} // namespace BluetoothSettingsLauncher
