#include "storage/platform/FileHandlingLinux.h"

#include "link/Toast.h"
#include "storage/BackgroundWork.h"
#include "storage/FileReplacement.h"
#include "storage/log/Logging.h"
#include "storage/platform/FolderAccess.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// The root of the file system stands in for the system drive's root.
const QString FileSystemRoot = QStringLiteral("/");

} // namespace

FileHandlingLinux::FileHandlingLinux(std::shared_ptr<IDesktop> desktop)
    : desktop(std::move(desktop))
{
}

QString FileHandlingLinux::GetDownloadsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QCoro::Task<std::optional<QString>> FileHandlingLinux::runSaveDialog(
    const QString &AllowedFileType, const QString &suggestedName)
{
    const FileTypeChoice choice { AllowedFileType, { QLatin1Char('.') + AllowedFileType } };
    co_return co_await desktop->PickSaveFile(choice, suggestedName);
}

QCoro::Task<bool> FileHandlingLinux::SaveApplicationLogs(
    QString LogData, QString AllowedFileType, QString SuggestedFileName)
{
    const std::optional<QString> path = co_await runSaveDialog(AllowedFileType, SuggestedFileName);
    if (!path)
        co_return false;
    try {
        const QFuture<void> written
            = RunInBackground(*QThreadPool::globalInstance(), [path = *path, LogData] {
                  const QByteArray bytes = LogData.toUtf8();
                  FileReplacement::Replace(path, std::string_view(bytes.constData(), size_t(bytes.size())));
              });
        co_await written;
    } catch (const std::exception &error) {
        // Saying it was saved would be wrong: the user learns of it, and the log keeps why.
        Logging::WriteToLogs(
            QString::fromStdString(error.what()) + QStringLiteral("\nSaveApplicationLogs: ") + *path);
        Toast::ShowToast(
            QStringLiteral("failure"), QStringLiteral("Failed to save the application logs to ") + *path);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> FileHandlingLinux::TryAccessFolderAsync(QString PathToOpen)
{
    const auto openOnce = [](QString path) -> QCoro::Task<std::optional<bool>> {
        const QFuture<FolderAccess> opening
            = RunInBackground(*QThreadPool::globalInstance(), [path] { return FolderAccess::Open(path); });
        const FolderAccess access = co_await opening;
        if (access.result == FolderAccess::Result::Opened)
            co_return true;
        if (access.result == FolderAccess::Result::Denied)
            co_return false;
        Logging::WriteToLogs(QStringLiteral("Failed to open ") + path);
        co_return std::nullopt;
    };
    if (const std::optional<bool> opened = co_await openOnce(PathToOpen))
        co_return *opened;
    co_return (co_await openOnce(FileSystemRoot)).value_or(false);
}

QCoro::Task<bool> FileHandlingLinux::LaunchApplicationSettings()
{
    // A Linux desktop grants folder access through the folders' own permissions, so the place to
    // grant it is the file manager at the downloads folder, or at the home folder when that is missing.
    const QString downloads = GetDownloadsPath();
    const QString folder = QDir(downloads).exists() ? downloads : QDir::homePath();
    co_return desktop->Launch(QUrl::fromLocalFile(folder));
}
