/*
 * Gives the path of the application's own data folder and creates missing folders, counting an
 * empty path as failure.
 */
#include "storage/SaveFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace SaveFolders {

bool Ensure(const QString &path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

QString OwnFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/Sensor data");
}

} // namespace SaveFolders
