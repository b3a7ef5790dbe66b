/*
 * Answers folder questions from Qt's standard paths and the file permissions; a folder counts as
 * accessible only when it can be both listed and entered.
 */
#include "screens/platform/FileAccessLinux.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FileAccessLinux::GetDownloadsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QCoro::Task<bool> FileAccessLinux::TryAccessFolderAsync(QString PathToOpen)
{
    const QFileInfo folder(PathToOpen);
    co_return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

QCoro::Task<bool> FileAccessLinux::LaunchApplicationSettings()
{
    co_return false;
}
