/*
 * Runs the application's file dialogs, loads and saves as coroutines. A path comes from the
 * desktop's picker or from the caller, and log parsing and saving then run on the global thread
 * pool while the coroutine waits. Log reads pass through readInBackground, which hands a parser a
 * view of the file's bytes; sensor data and raw bytes are saved through writeFile. Failures reach
 * callers in two ways: SaveFile logs them and returns false, while the reads let the exception out
 * of the awaited task.
 */
#include "storage/platform/FileHandlingLinux.h"

#include "core/Logging.h"
#include "core/OutsideText.h"
#include "core/Toast.h"
#include "link/Ymodem.h"
#include "storage/BackgroundWork.h"
#include "storage/Csv.h"
#include "storage/FileReplacement.h"
#include "storage/SaveFolders.h"
#include "storage/SensorLogFile.h"
#include "storage/platform/FolderAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// The root of the file system stands in for the system drive's root.
const QString FileSystemRoot = QStringLiteral("/");

// The dot is part of the value because fileType returns it too and the two are compared whole,
// case included: ".CSV" does not match.
const QString CsvType = QStringLiteral(".csv");
const QString BinaryType = QStringLiteral(".bin");
const QString WrongCsv = QStringLiteral("Please select a csv file");
const QString WrongBinary = QStringLiteral("Please select a valid binary file");

// What the user is told goes to the log as well.
void tellAndLog(const QString &kind, const QString &text)
{
    Toast::ShowToast(kind, text);
    Logging::WriteToLogs(text);
}

// The extension with its leading dot, as the desktop names a file's type; empty without one.
QString fileType(const QString &path)
{
    // Only the part after the last dot counts: "run.tar.gz" gives ".gz".
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

QThreadPool &filePool()
{
    return *QThreadPool::globalInstance();
}

// Hands the whole content of the file to parse, on a pool thread. Errors name the file.
template <class Parse> auto readInBackground(const QString &path, Parse parse)
{
    // The path is captured by value, since the work runs on another thread and must not depend on
    // the caller's variables. The view given to parse ends with this lambda, so a parser has to
    // return data of its own.
    return RunInBackground(filePool(), [path, parse] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot read %1: %2")
                                         .arg(OutsideText::Escaped(path), file.errorString())
                                         .toStdString());
        QByteArray copy;
        std::string_view content;
        // An empty file cannot be mapped, so it skips both ways of reading and parse gets an empty
        // view; the log parsers answer that with a CsvFormatError.
        if (file.size() > 0) {
            if (const uchar *mapped = file.map(0, file.size()))
                content = std::string_view(reinterpret_cast<const char *>(mapped), size_t(file.size()));
            else
                content = std::string_view((copy = file.readAll()).constData(), size_t(copy.size()));
        }
        try {
            return parse(content);
        } catch (const CsvFormatError &error) {
            // Thrown again as the same type, so callers can still tell a malformed file from one
            // that could not be read.
            throw CsvFormatError(
                OutsideText::Escaped(path) + QStringLiteral(": ") + QString::fromStdString(error.what()));
        }
    });
}

void writeFile(
    const FileData &data, const QString &path, bool isByteData, const SensorLogFile::Preamble &preamble)
{
    // The flag and the kind of data must agree. This is checked before the replacement is begun,
    // so a mismatch throws without touching the target.
    if (isByteData != std::holds_alternative<QByteArray>(data))
        throw std::invalid_argument(
            isByteData ? "the data to save are not bytes" : "the data to save are not sensor records");
    FileReplacement file(path);
    const auto write = [&file](std::string_view piece) { file.Write(piece); };
    std::visit(
        [&](const auto &content) {
            if constexpr (std::is_same_v<std::decay_t<decltype(content)>, QByteArray>)
                write(std::string_view(content.constData(), size_t(content.size())));
            else
                SensorLogFile::Write(preamble, content, write);
        },
        data);
    // Reached only when every piece was written; an exception from the writer skips the commit.
    file.Commit();
}

} // namespace

FileHandlingLinux::FileHandlingLinux(std::shared_ptr<IDesktop> desktop)
    : desktop(std::move(desktop))
{
}

QCoro::Task<std::optional<QString>> FileHandlingLinux::runSaveDialog(
    QString AllowedFileType, QString suggestedName)
{
    // AllowedFileType comes without a dot: "csv" gives a choice labelled "csv" that accepts
    // ".csv".
    const FileTypeChoice choice { AllowedFileType, { QLatin1Char('.') + AllowedFileType } };
    co_return co_await desktop->PickSaveFile(choice, suggestedName);
}

QCoro::Task<std::optional<QString>> FileHandlingLinux::pickFileOfType(QString extension, QString warning)
{
    const std::optional<QString> path = co_await desktop->PickOpenFile(extension);
    // A cancelled dialog and a wrong extension both end in the warning below and an empty result.
    if (path && fileType(*path) == extension)
        co_return path;
    tellAndLog(QStringLiteral("Warning"), warning);
    co_return std::nullopt;
}

QCoro::Task<DialogSave> FileHandlingLinux::SaveFileWithDialog(FileData Data, QString AllowedFileType,
    QString SuggestedFileName, bool IsByteData, SensorLogFile::Preamble Header)
{
    // Keeps only what follows the last slash: "logs/run.csv" is suggested as "run.csv".
    const QString suggestedName = SuggestedFileName.section(QLatin1Char('/'), -1);
    DialogSave result;
    result.Path = co_await runSaveDialog(AllowedFileType, suggestedName);
    // Without a path nothing is written, so an empty Path tells the caller of a cancelled dialog
    // and Saved has the outcome otherwise.
    if (result.Path)
        result.Saved = co_await SaveFile(std::move(Data), *result.Path, IsByteData, std::move(Header));
    co_return result;
}

QCoro::Task<bool> FileHandlingLinux::SaveFile(
    FileData Data, QString FilePath, bool IsByteData, SensorLogFile::Preamble Header)
{
    // The lambda holds its own copies of the arguments, so the pool thread shares no variable with
    // this coroutine.
    const QFuture<void> saving = RunInBackground(
        filePool(), [Data, FilePath, IsByteData, Header] { writeFile(Data, FilePath, IsByteData, Header); });
    try {
        co_await saving;
    } catch (const std::exception &error) {
        Logging::WriteToLogs(QString::fromStdString(error.what()) + QStringLiteral("\nSaveFile: ")
            + OutsideText::Escaped(FilePath));
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QByteArray>> FileHandlingLinux::OpenFile()
{
    const std::optional<QString> path = co_await pickFileOfType(BinaryType, WrongBinary);
    if (!path)
        co_return std::nullopt;
    // The bytes are copied out here because the view is gone once the pool work ends.
    const auto reading = readInBackground(*path,
        [](std::string_view content) { return QByteArray(content.data(), qsizetype(content.size())); });
    co_return co_await reading;
}

QCoro::Task<bool> FileHandlingLinux::OpenAndSendYmodemFile()
{
    const std::optional<QString> path = co_await pickFileOfType(BinaryType, WrongBinary);
    if (!path)
        co_return false;
    // The name the desktop shows for the file, its extension included.
    const QString displayName = QFileInfo(*path).fileName();
    // Opened before the upload starts, so an unreadable file throws to the caller and no transfer
    // is begun.
    auto file = std::make_shared<QFile>(*path);
    if (!file->open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2")
                                     .arg(OutsideText::Escaped(*path), file->errorString())
                                     .toStdString());
    Ymodem ymodem;
    const bool uploaded = co_await ymodem.UploadFile(file, displayName);
    if (uploaded)
        tellAndLog(QStringLiteral("Success"), QStringLiteral("Firmware upload successful!"));
    else
        tellAndLog(QStringLiteral("failure"),
            QStringLiteral("Firmware upload not successful, please reboot the unit and try again"));
    co_return uploaded;
}

QCoro::Task<std::optional<QString>> FileHandlingLinux::GetLogFile()
{
    const std::optional<QString> path = co_await desktop->PickOpenFile(CsvType);
    if (!path)
        co_return std::nullopt;
    // Unlike pickFileOfType, a cancelled dialog has already returned without a warning, and the
    // warning shown here is not logged.
    if (fileType(*path) != CsvType) {
        Toast::ShowToast(QStringLiteral("Warning"), WrongCsv);
        co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<std::pair<int32_t, int32_t>> FileHandlingLinux::GetLogVersion(QString SelectedFilePath)
{
    // The extension is not compared here; a file that is no log fails in the parser, and its
    // CsvFormatError reaches the caller.
    const auto reading = readInBackground(SelectedFilePath, SensorLogFile::ReadVersions);
    co_return co_await reading;
}

QCoro::Task<QList<Payloads::Read::SensorMinimal>> FileHandlingLinux::ReadLogFile(QString SelectedFilePath)
{
    const auto reading = readInBackground(SelectedFilePath, SensorLogFile::ReadMinimal);
    co_return co_await reading;
}

QCoro::Task<QList<Payloads::Read::SensorAndDiagnostics>> FileHandlingLinux::ReadLogFile2(
    QString SelectedFilePath)
{
    // A wrong extension gives a warning and an empty list, whereas a malformed file throws.
    if (fileType(SelectedFilePath) != CsvType) {
        Toast::ShowToast(QStringLiteral("Warning"), WrongCsv);
        co_return {};
    }
    const auto reading = readInBackground(SelectedFilePath, SensorLogFile::ReadWithDiagnostics);
    co_return co_await reading;
}

QCoro::Task<LogHeader> FileHandlingLinux::ReadLogHeader(QString SelectedFilePath)
{
    if (fileType(SelectedFilePath) != CsvType) {
        Toast::ShowToast(QStringLiteral("Warning"), WrongCsv);
        // This header is default-constructed: nothing was read from the file.
        co_return LogHeader();
    }
    const auto reading = readInBackground(SelectedFilePath, SensorLogFile::ReadHeader);
    co_return co_await reading;
}

QString FileHandlingLinux::GetDownloadsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QCoro::Task<bool> FileHandlingLinux::SaveApplicationLogs(
    QString LogData, QString AllowedFileType, QString SuggestedFileName)
{
    // False means only that the dialog was cancelled; a failed write leaves as an exception.
    const std::optional<QString> path = co_await runSaveDialog(AllowedFileType, SuggestedFileName);
    if (!path)
        co_return false;
    const QFuture<void> written = RunInBackground(filePool(), [path = *path, LogData] {
        const QByteArray bytes = LogData.toUtf8();
        FileReplacement::Replace(path, std::string_view(bytes.constData(), size_t(bytes.size())));
    });
    try {
        co_await written;
    } catch (const std::exception &error) {
        // A copy that was not written must not pass for saved: the failure goes on to the caller,
        // whose notice tells the user, and the log keeps why.
        Logging::WriteToLogs(QString::fromStdString(error.what()) + QStringLiteral("\nSaveApplicationLogs: ")
            + OutsideText::Escaped(*path));
        throw;
    }
    co_return true;
}

QCoro::Task<bool> FileHandlingLinux::TryAccessFolderAsync(QString PathToOpen)
{
    // The path is a parameter and not a capture, so the coroutine's own frame keeps it across the
    // wait. Of its three results, true means opened, false denied, and none any other failure.
    const auto openOnce = [](QString path) -> QCoro::Task<std::optional<bool>> {
        const QFuture<FolderAccess> opening
            = RunInBackground(filePool(), [path] { return FolderAccess::Open(path); });
        const FolderAccess access = co_await opening;
        if (access.result == FolderAccess::Result::Opened)
            co_return true;
        if (access.result == FolderAccess::Result::Denied)
            co_return false;
        Logging::WriteToLogs(QStringLiteral("Failed to open ") + OutsideText::Escaped(path));
        co_return std::nullopt;
    };
    // A missing folder is made first: the folder tested is then the one the saves will use, not the
    // root, which would pass for it.
    SaveFolders::Ensure(PathToOpen);
    // Opened and denied are both final here. Only another failure goes on to try the root, and if
    // that fails in the same way the answer is false.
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
    // Building the URL from a local path keeps characters such as "#" as part of the folder's
    // name.
    const QUrl location = QUrl::fromLocalFile(folder);
    co_return co_await desktop->Launch(location);
}
