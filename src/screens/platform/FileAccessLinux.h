#pragma once

#include "screens/IFileAccess.h"

// The downloads folder and the folder-access test on Linux. Linux grants folder access through file
// permissions, not through a settings page, so there are no application settings to open.
class FileAccessLinux : public IFileAccess {
public:
    QString GetDownloadsPath() override;
    QCoro::Task<bool> TryAccessFolderAsync(QString PathToOpen) override;
    QCoro::Task<bool> LaunchApplicationSettings() override;
};
