#pragma once

#include "storage/IDesktop.h"
#include "storage/IFileHandling.h"
#include "storage/platform/QtDesktop.h"

#include <memory>

// The file service on a Linux desktop. It keeps nothing between calls but the desktop it shows its
// dialogs on: every call opens its own files and releases them before it ends. File work runs on
// the global thread pool, so the user-interface thread goes on while a file is written or read.
// The platform layer registers one in the service registry as the IFileHandling.
class FileHandlingLinux : public IFileHandling {
public:
    explicit FileHandlingLinux(std::shared_ptr<IDesktop> desktop = std::make_shared<QtDesktop>());

    QCoro::Task<DialogSave> SaveFileWithDialog(FileData Data, QString AllowedFileType,
        QString SuggestedFileName, bool IsByteData, SensorLogFile::Preamble Header) override;
    QCoro::Task<bool> SaveFile(
        FileData Data, QString FilePath, bool IsByteData, SensorLogFile::Preamble Header) override;
    QCoro::Task<std::optional<QByteArray>> OpenFile() override;
    QCoro::Task<bool> OpenAndSendYmodemFile() override;
    QCoro::Task<std::optional<QString>> GetLogFile() override;
    QCoro::Task<std::pair<int32_t, int32_t>> GetLogVersion(QString SelectedFilePath) override;
    QCoro::Task<QList<Payloads::Read::SensorMinimal>> ReadLogFile(QString SelectedFilePath) override;
    QCoro::Task<QList<Payloads::Read::SensorAndDiagnostics>> ReadLogFile2(QString SelectedFilePath) override;
    QCoro::Task<LogHeader> ReadLogHeader(QString SelectedFilePath) override;
    QString GetDownloadsPath() override;
    QCoro::Task<bool> SaveApplicationLogs(
        QString LogData, QString AllowedFileType, QString SuggestedFileName) override;
    QCoro::Task<bool> TryAccessFolderAsync(QString PathToOpen) override;
    QCoro::Task<bool> LaunchApplicationSettings() override;

private:
    QCoro::Task<std::optional<QString>> runSaveDialog(QString AllowedFileType, QString suggestedName);
    // The picked file of the given type; none after the warning toast for a cancelled or wrong pick.
    QCoro::Task<std::optional<QString>> pickFileOfType(QString extension, QString warning);

    std::shared_ptr<IDesktop> desktop;
};
