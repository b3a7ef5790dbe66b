/*
 * Tests access by actually opening the directory and closing it again, then sorts a failure by its
 * errno.
 */
#include "storage/platform/FolderAccess.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>

FolderAccess FolderAccess::Open(const QString &path)
{
    if (path.isEmpty())
        return { Result::Failed, QStringLiteral("no folder given") };
    DIR *folder = opendir(QFile::encodeName(path).constData());
    if (folder) {
        closedir(folder);
        return { Result::Opened, {} };
    }
    // Saved at once, because later library calls may overwrite errno before strerror needs it.
    const int error = errno;
    const Result result = error == EACCES || error == EPERM ? Result::Denied : Result::Failed;
    return { result, QString::fromLocal8Bit(std::strerror(error)) };
}
