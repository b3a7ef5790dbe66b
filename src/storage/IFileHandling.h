#pragma once

#include "link/ReadSensorAndDiagnostics.h"
#include "link/ReadSensorMinimal.h"
#include "storage/LogHeader.h"
#include "storage/SensorLogFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <variant>

// What a file save writes: plain bytes, or the sensor records of either layout.
using FileData = std::variant<QByteArray, QList<Payloads::Read::SensorMinimal>,
    QList<Payloads::Read::SensorAndDiagnostics>>;

// Where a save through the dialog went: no path when the user cancelled the dialog.
struct DialogSave {
    std::optional<QString> Path;
    bool Saved = false;
};

// The platform file service: dialogs, sensor-data files, firmware files, the downloads folder, the
// application log's copy and the settings launcher. Looked up in the service registry at each use;
// it keeps nothing between calls. The operations keep this order in every implementation.
//
// A sensor-data save writes Header before the records: the title names the robot the data came
// from and its versions, then the operating configuration last read from it; the records follow in
// the layout of their record class.
class IFileHandling {
public:
    virtual ~IFileHandling() = default;

    // The file chosen in the save dialog and whether SaveFile wrote it there.
    virtual QCoro::Task<DialogSave> SaveFileWithDialog(FileData Data, QString AllowedFileType,
        QString SuggestedFileName, bool IsByteData, SensorLogFile::Preamble Header)
        = 0;
    // True once the whole file is in place; a failure goes to the application log and gives false.
    virtual QCoro::Task<bool> SaveFile(
        FileData Data, QString FilePath, bool IsByteData, SensorLogFile::Preamble Header)
        = 0;
    // The bytes of a picked ".bin" file; none after the warning toast for a cancelled or wrong pick.
    virtual QCoro::Task<std::optional<QByteArray>> OpenFile() = 0;
    // Picks a ".bin" file and uploads it to the robot; true when the robot acknowledged all of it.
    virtual QCoro::Task<bool> OpenAndSendYmodemFile() = 0;
    // The path of a picked ".csv" file, or none.
    virtual QCoro::Task<std::optional<QString>> GetLogFile() = 0;
    // (hardware, software) version numbers from the file's title: v1.2 is 12.
    virtual QCoro::Task<std::pair<int32_t, int32_t>> GetLogVersion(QString SelectedFilePath) = 0;
    virtual QCoro::Task<QList<Payloads::Read::SensorMinimal>> ReadLogFile(QString SelectedFilePath) = 0;
    virtual QCoro::Task<QList<Payloads::Read::SensorAndDiagnostics>> ReadLogFile2(QString SelectedFilePath)
        = 0;
    virtual QCoro::Task<LogHeader> ReadLogHeader(QString SelectedFilePath) = 0;
    virtual QString GetDownloadsPath() = 0;
    // False when the user cancelled the save dialog. A copy that could not be written goes to the
    // application log and fails the task.
    virtual QCoro::Task<bool> SaveApplicationLogs(
        QString LogData, QString AllowedFileType, QString SuggestedFileName)
        = 0;
    // False when access to the folder is denied.
    virtual QCoro::Task<bool> TryAccessFolderAsync(QString PathToOpen) = 0;
    // Opens the desktop's place for granting the application access to folders.
    virtual QCoro::Task<bool> LaunchApplicationSettings() = 0;
};
