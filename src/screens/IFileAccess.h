#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// What the settings and the start-up checks need of the platform file service: the downloads
// folder, the test of access to a folder and the launcher of the application's settings. Registered
// in the service registry and looked up at each use, like the other platform services.
class IFileAccess {
public:
    virtual ~IFileAccess() = default;

    virtual QString GetDownloadsPath() = 0;
    // True when the folder can be opened.
    virtual QCoro::Task<bool> TryAccessFolderAsync(QString PathToOpen) = 0;
    // True when the settings were opened.
    virtual QCoro::Task<bool> LaunchApplicationSettings() = 0;
};
