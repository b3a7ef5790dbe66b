/*
 * Supplies the support address fixed at build time and the database path.
 */
#include "link/GlobalValues.h"

#include <QDir>
#include <QStandardPaths>

namespace GlobalValues {

QString Email()
{
    return QStringLiteral(WEXA_SUPPORT_EMAIL);
}

QString Report_email()
{
    return Email();
}

QString DatabasePath()
{
    // Only composes the path; creates no directory.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(DatabaseFileName);
}

} // namespace GlobalValues
