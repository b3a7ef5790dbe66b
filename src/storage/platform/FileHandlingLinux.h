#pragma once

#include "storage/platform/IDesktop.h"

#include <memory>

// The file service on a Linux desktop. It keeps nothing between calls but the desktop it shows its
// dialogs on: every call opens its own files and releases them before it ends.
class FileHandlingLinux {
public:
    explicit FileHandlingLinux(std::shared_ptr<IDesktop> desktop);

    QString GetDownloadsPath();
    QCoro::Task<bool> SaveApplicationLogs(
        QString LogData, QString AllowedFileType, QString SuggestedFileName);
    QCoro::Task<bool> TryAccessFolderAsync(QString PathToOpen);
    QCoro::Task<bool> LaunchApplicationSettings();

private:
    QCoro::Task<std::optional<QString>> runSaveDialog(
        const QString &AllowedFileType, const QString &suggestedName);

    std::shared_ptr<IDesktop> desktop;
};
