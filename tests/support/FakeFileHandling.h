#pragma once

#include "storage/platform/FileHandlingLinux.h"
#include "support/FakeDesktop.h"

#include <QStringList>
#include <memory>

// The file service for the tests of its callers: the Linux one on a scripted desktop, so that its
// dialogs take the answers queued in `desktop` and the files it saves and reads are real. Only the
// downloads folder and the folder-access test answer as scripted: the one so that a caller's use of
// it shows, the other because a test that runs as root is never denied a folder.
class FakeFileHandling : public FileHandlingLinux {
public:
    FakeFileHandling()
        : FakeFileHandling(std::make_shared<FakeDesktop>())
    {
    }

    const std::shared_ptr<FakeDesktop> desktop;
    QString downloads = QStringLiteral("/home/engineer/Downloads");
    bool folderAccessible = true;
    QStringList testedFolders; // each folder whose access was tested, in order

    QString GetDownloadsPath() override { return downloads; }
    QCoro::Task<bool> TryAccessFolderAsync(QString PathToOpen) override
    {
        testedFolders << PathToOpen;
        co_return folderAccessible;
    }

private:
    explicit FakeFileHandling(std::shared_ptr<FakeDesktop> scripted)
        : FileHandlingLinux(scripted)
        , desktop(std::move(scripted))
    {
    }
};
