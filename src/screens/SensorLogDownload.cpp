#include "screens/SensorLogDownload.h"

#include "core/ErrorText.h"
#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/OutsideText.h"
#include "core/ServiceRegistry.h"
#include "core/Toast.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/GlobalValues.h"
#include "link/ReceiveDrain.h"
#include "screens/ConfigViewModel.h"
#include "screens/DiagnosticsViewModel.h"
#include "screens/InfoViewModel.h"
#include "screens/SensorGraph.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "storage/BackgroundWork.h"
#include "storage/IFileHandling.h"
#include "storage/SaveFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace {

// Every request of the download is sent once; the count before is back on every way out.
class SingleSends {
public:
    // MaxRetries is one value for the whole process, so whatever reads it while the download is
    // suspended sees 1 as well.
    SingleSends()
        : saved(std::exchange(GlobalValues::MaxRetries, 1))
    {
    }
    // Runs when receive's coroutine gives up its locals, after a result and after an exception
    // alike, so the stop and erase requests that follow in Run have the old count again.
    ~SingleSends() { GlobalValues::MaxRetries = saved; }
    // A copy would write the saved count back a second time, at a moment of its own.
    SingleSends(const SingleSends &) = delete;
    SingleSends &operator=(const SingleSends &) = delete;

private:
    int32_t saved;
};

// The start, stop and erase requests all go out as Device_Config messages wrapped here; only the
// record differs.
QByteArray command(const Payloads::Write::DeviceConfig &record)
{
    return DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, record);
}

// What the user is told goes to the log as well.
void tell(const QString &kind, const QString &text)
{
    Toast::ShowToast(kind, text);
    Logging::WriteToLogs(text);
}

// The downloaded bytes, or empty when the tries brought nothing; the source of the last try; whether
// the tries ended because the link to the robot was gone.
struct Received {
    QByteArray bytes;
    CancellationTokenSource tokenSource;
    bool linkLost = false;
};

QCoro::Task<Received> receive()
{
    const SingleSends once;
    const QByteArray startPacket = command(DeviceCommands::StartDownload);
    Received received;
    int tries = 0;
    while (tries < SensorLogDownload::MaxTries) {
        // A closed port answers nothing: no tries without the robot.
        if (!GlobalValues::IsConnected) {
            received.linkLost = true;
            break;
        }
        QString failure;
        try {
            received.bytes = co_await BluetoothCommunication::ReadLogData(startPacket, received.tokenSource);
        } catch (const std::exception &error) {
            failure = ErrorText::Full(error);
        }
        if (!failure.isEmpty()) {
            Logging::WriteToLogs(
                QStringLiteral("Failed to download log data, exception occured. ") + failure);
            Logging::WriteToLogs(QStringLiteral("Trying to download again (%1/%2)")
                                     .arg(tries)
                                     .arg(SensorLogDownload::MaxTries));
            ++tries;
            continue;
        }
        if (!received.bytes.isEmpty())
            break;
        // A user who cancelled wants no more tries.
        const bool cancelled = received.tokenSource.IsCancellationRequested();
        received.tokenSource.Cancel();
        received.tokenSource = CancellationTokenSource();
        ++tries;
        Logging::WriteToLogs(QStringLiteral("Failed to download log data, trying again (%1/%2)")
                                 .arg(tries)
                                 .arg(SensorLogDownload::MaxTries));
        if (cancelled)
            break;
    }
    co_return received;
}

// The records of the stream, decoded on a pool thread in the layout of the version.
QCoro::Task<FileData> decode(QByteArray stream, int32_t version)
{
    // The lambda holds its own copies of the stream and the version, so the pool thread does not
    // refer to this coroutine's frame. Version 6 is decoded by UnWrapLogData, version 7 and up by
    // UnWrapLogData2.
    const QFuture<FileData> decoding = RunInBackground(*QThreadPool::globalInstance(), [stream, version] {
        DataOverhead decoder;
        if (version < SensorGraph::FirstDiagnosticsVersion)
            return FileData(decoder.UnWrapLogData(stream));
        return FileData(decoder.UnWrapLogData2(stream));
    });
    co_return co_await decoding;
}

qsizetype recordCount(const FileData &records)
{
    return std::visit([](const auto &list) { return list.size(); }, records);
}

void store(DiagnosticsViewModel &viewModel, const FileData &records, int32_t version)
{
    // The version first: whoever hears of the new records reads their layout from it.
    viewModel.setLogsVersion(version);
    if (const auto *minimal = std::get_if<QList<Payloads::Read::SensorMinimal>>(&records))
        viewModel.setReadLogs(*minimal);
    else if (const auto *diagnostics = std::get_if<QList<Payloads::Read::SensorAndDiagnostics>>(&records))
        viewModel.setReadLogs2(*diagnostics);
}

void logSave(bool saved, const QString &path)
{
    Logging::WriteToLogs((saved ? QStringLiteral("Downloaded data saved to ")
                                : QStringLiteral("Failed to save downloaded data to "))
        + OutsideText::Escaped(path));
}

// The robot the download comes from, as it is when the download begins: its name, its versions and
// the configuration last read from it. A link lost on the way resets the process-wide name.
SensorLogFile::Preamble downloadedFrom()
{
    const OperatingConfigView *read = GlobalValues::Config ? GlobalValues::Config->OldOptConfig() : nullptr;
    return { GlobalValues::ConnectedDeviceName,
        GlobalValues::Info ? GlobalValues::Info->DeviceInfo() : std::nullopt,
        read && read->OptConfig() ? *read->OptConfig() : Payloads::Read::OperatingConfig() };
}

// How the files of one download are named: by the minute it ended and whether it is partial.
struct Naming {
    QDateTime time;
    bool partial = false;
};

// Outside the coroutines: g++ 12 mishandles braced lists inside coroutine bodies.
Naming namedNow(bool partial)
{
    return { QDateTime::currentDateTime(), partial };
}

// Writes the data as a new file of the download in the folder, which is made when it is missing;
// the path written, or none.
QCoro::Task<std::optional<QString>> saveIn(
    QString folder, FileData data, SensorLogFile::Preamble robot, Naming naming, QString extension)
{
    SaveFolders::Ensure(folder);
    const bool bytes = std::holds_alternative<QByteArray>(data);
    const QString path = SensorLogDownload::FileNameFor(folder, naming.time, naming.partial, extension);
    const bool saved = co_await ServiceRegistry::Get<IFileHandling>().SaveFile(
        std::move(data), path, bytes, std::move(robot));
    logSave(saved, path);
    std::optional<QString> written;
    if (saved)
        written = path;
    co_return written;
}

// The last resort for data no folder of the user's took: the application's own folder.
QCoro::Task<bool> saveInOwnFolder(
    FileData data, SensorLogFile::Preamble robot, Naming naming, QString extension, QString notSaved)
{
    // Named, not temporaries in the awaited calls: g++ 12 destroys those twice.
    const QString folder = SaveFolders::OwnFolder();
    const std::optional<QString> kept
        = co_await saveIn(folder, std::move(data), std::move(robot), naming, std::move(extension));
    if (kept)
        tell(QStringLiteral("Warning"), notSaved + QStringLiteral(" They were saved as ") + *kept);
    else
        tell(QStringLiteral("failure"), notSaved + QStringLiteral(" Nor could they be kept anywhere else."));
    co_return kept.has_value();
}

// The records in the downloads folder, then, when the user wants one or that failed, a copy
// through the save dialog; when neither took them, in the application's own folder. Whether a file
// holds them now.
QCoro::Task<bool> save(FileData records, SensorLogFile::Preamble robot, Naming naming)
{
    const QString folder = SettingsViewModel::Instance().DownloadsPath();
    const std::optional<QString> saved
        = co_await saveIn(folder, records, robot, naming, QStringLiteral(".csv"));
    bool secondCopy = true;
    if (saved) {
        const QString Message = QStringLiteral("Log file was saved as ") + *saved
            + QStringLiteral(".\n Would you like to save the file in an additional location?");
        secondCopy = co_await ServiceRegistry::Get<IDialogs>().DisplayConfirm(
            QString(), Message, QStringLiteral("Yes"), QStringLiteral("No"));
    } else {
        Toast::ShowToast(QStringLiteral("failure"),
            QStringLiteral("The sensor data could not be saved in the downloads folder ") + folder);
    }
    bool copied = false;
    if (secondCopy) {
        const QString suggested = SensorLogDownload::FileNameFor(folder, naming.time, naming.partial);
        const DialogSave copy = co_await ServiceRegistry::Get<IFileHandling>().SaveFileWithDialog(
            records, QStringLiteral("csv"), suggested, false, robot);
        copied = copy.Saved;
        if (!copy.Path)
            Logging::WriteToLogs(QStringLiteral("The save dialog was cancelled."));
        else
            logSave(copy.Saved, *copy.Path);
        if (copy.Path && !copy.Saved)
            Toast::ShowToast(QStringLiteral("failure"),
                QStringLiteral("The sensor data could not be saved to ") + OutsideText::Escaped(*copy.Path));
    }
    if (saved || copied)
        co_return true;
    co_return co_await saveInOwnFolder(std::move(records), std::move(robot), naming, QStringLiteral(".csv"),
        QStringLiteral("The sensor data could not be saved in the downloads folder or a chosen file."));
}

// Bytes that do not decode are kept as they came, where their records would have gone.
QCoro::Task<void> keepUndecoded(QByteArray stream, SensorLogFile::Preamble robot, Naming naming)
{
    const QString folder = SettingsViewModel::Instance().DownloadsPath();
    const std::optional<QString> saved
        = co_await saveIn(folder, stream, robot, naming, QStringLiteral(".bin"));
    const QString undecoded = QStringLiteral("The downloaded data could not be decoded.");
    if (saved)
        tell(QStringLiteral("failure"), undecoded + QStringLiteral(" They were saved as ") + *saved);
    else
        co_await saveInOwnFolder(
            std::move(stream), std::move(robot), naming, QStringLiteral(".bin"), undecoded);
}

} // namespace

namespace SensorLogDownload {

QCoro::Task<bool> Run(std::shared_ptr<DiagnosticsViewModel> viewModel)
{
    const SensorLogFile::Preamble robot = downloadedFrom();
    const Received received = co_await receive();
    // The stream ends before anything else goes on the line, whatever comes of the bytes.
    if (received.tokenSource.IsCancellationRequested() && GlobalValues::IsConnected) {
        co_await StopDownloading();
        // What the robot streamed before it stopped would pass for the next exchange's answer.
        co_await ReceiveDrain::Drain();
    }
    if (received.bytes.isEmpty()) {
        if (received.linkLost) {
            tell(QStringLiteral("failure"),
                QStringLiteral(
                    "The connection to the robot was lost, so no sensor data could be downloaded."));
            co_return false;
        }
        Toast::ShowToast(QStringLiteral("Warning"), QStringLiteral("No sensor data found, please try again"));
        Logging::WriteToLogs(QStringLiteral("No sensor data found."));
        co_return false;
    }
    const bool complete = received.bytes.size() > 34 && received.bytes.back() == 1;
    const int32_t version = SettingsViewModel::Instance().Last_Connnected_Robot_Version();
    const QByteArray stream = received.bytes.chopped(1);
    FileData records;
    QString undecodable;
    try {
        records = co_await decode(stream, version);
    } catch (const std::exception &error) {
        undecodable = ErrorText::Full(error);
    }
    // Nothing to show or keep: the plot and files of earlier downloads stay as they are.
    if (undecodable.isEmpty() && recordCount(records) == 0) {
        tell(QStringLiteral("Warning"),
            complete ? QStringLiteral("The robot's sensor log holds no records.")
                     : QStringLiteral("No sensor records were received, so nothing was saved."));
        co_return false;
    }
    bool tryAgain = false;
    if (!complete) {
        Logging::WriteToLogs(
            QStringLiteral("Device configuration not received as last package. Data may be partial."));
        tryAgain
            = co_await ServiceRegistry::Get<IDialogs>().DisplayConfirm(QStringLiteral("Partial download"),
                QStringLiteral(
                    "The download stopped before the whole file could be retrieved. The partial file will be "
                    "saved. Do you want to retry downloading the data?"),
                QStringLiteral("Yes"), QStringLiteral("No"));
    }
    const Naming naming = namedNow(!complete);
    if (!undecodable.isEmpty()) {
        Logging::WriteToLogs(undecodable);
        co_await keepUndecoded(stream, robot, naming);
        co_return tryAgain;
    }
    store(*viewModel, records, version);
    SensorGraph::UpdateGraph(
        *viewModel, version, SensorGraph::PropertyFor(*viewModel, version, viewModel->SelectedGraph()));
    DiagnosticsViewModel::SetProcessWide(viewModel);
    // The robot's log goes only once a file holds it, and only when it came whole, so that a retry
    // finds it whole.
    const bool kept = co_await save(std::move(records), robot, naming);
    if (kept && complete && SettingsViewModel::Instance().DeleteLogsAuto())
        co_await DeleteLogs();
    co_return tryAgain;
}

QCoro::Task<void> StopDownloading()
{
    co_await BluetoothCommunication::SendPacketAndWaitForReply(command(DeviceCommands::StopDownload));
}

QCoro::Task<void> DeleteLogs()
{
    // The named handle lives until the exchange ends, by reply or by exception; an unnamed one
    // would be destroyed before the request goes out.
    const auto busy = ServiceRegistry::Get<IDialogs>().ShowBusy(QStringLiteral("Deleting Sensor Data..."));
    co_await BluetoothCommunication::SendPacketAndWaitForReply(
        command(DeviceCommands::EraseFromEvaluatePage));
}

QString FileNameFor(const QString &folder, const QDateTime &now, bool partial, const QString &extension)
{
    const QString stem = folder + QDir::separator() + now.toString(QStringLiteral("dd-MM-yyyy-HH-mm"))
        + (partial ? QStringLiteral("_Sensor_Data_PARTIAL") : QStringLiteral("_Sensor_Data"));
    QString path = stem + extension;
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = stem + QStringLiteral(" (%1)").arg(copy) + extension;
    return path;
}

} // namespace SensorLogDownload
