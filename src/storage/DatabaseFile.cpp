/*
 * Joins the database's file name to the application data folder, without creating that folder.
 */
#include "storage/DatabaseFile.h"

#include <QDir>
#include <QStandardPaths>

namespace GlobalValues {

QString DatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(DatabaseFileName);
}

} // namespace GlobalValues
