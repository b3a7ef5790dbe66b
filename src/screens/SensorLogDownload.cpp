/*
 * Takes the log off the robot and turns it into a plot and a file, as one chain of coroutines. Run
 * drives it: receive collects the raw bytes, decode makes records of them on a pool thread, store
 * puts the records into the view model for SensorGraph, and save writes them out. Bytes that fail
 * to decode leave the chain early through keepUndecoded. Requests to the robot are built by
 * command, and their retry count is the process-wide GlobalValues::MaxRetries, which receive
 * lowers for its own duration. The view model must hold the records before the chart is built from
 * it.
 */
#include "screens/SensorLogDownload.h"

#include "core/ErrorText.h"
#include "core/IDialogs.h"
#include "core/Logging.h"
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

// The downloaded bytes, or empty when five tries brought nothing; the source of the last try.
struct Received {
    QByteArray bytes;
    CancellationTokenSource tokenSource;
};

QCoro::Task<Received> receive()
{
    const SingleSends once;
    const QByteArray startPacket = command(DeviceCommands::StartDownload);
    Received received;
    int tries = 0;
    // A try that throws and a try that brings nothing use up the same count: two exceptions and
    // three empty results end the loop.
    while (tries < SensorLogDownload::MaxTries) {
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
        // The first bytes that arrive end the loop, also when the stream broke off; whether they
        // are complete is for Run to judge.
        if (!received.bytes.isEmpty())
            break;
        // A user who cancelled wants no more tries.
        const bool cancelled = received.tokenSource.IsCancellationRequested();
        // The user's wish is read above because this call sets the same flag. The fresh source
        // keeps the next try from starting out cancelled.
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

// SensorGraph picks its list by version, so the version must be the one the records were decoded
// with; another one could plot from the wrong list.
void store(DiagnosticsViewModel &viewModel, const FileData &records, int32_t version)
{
    if (const auto *minimal = std::get_if<QList<Payloads::Read::SensorMinimal>>(&records))
        viewModel.setReadLogs(*minimal);
    else if (const auto *diagnostics = std::get_if<QList<Payloads::Read::SensorAndDiagnostics>>(&records))
        viewModel.setReadLogs2(*diagnostics);
    viewModel.setLogsVersion(version);
}

void logSave(bool saved, const QString &path)
{
    Logging::WriteToLogs((saved ? QStringLiteral("Downloaded data saved to ")
                                : QStringLiteral("Failed to save downloaded data to "))
        + path);
}

// What a saved log says of its robot: the device information and the operating configuration
// last read from it, taken at the moment of saving; without a connection no device information and
// the default configuration.
std::optional<Payloads::Read::DeviceConfig> deviceInfo()
{
    return GlobalValues::Info ? GlobalValues::Info->DeviceInfo() : std::nullopt;
}

Payloads::Read::OperatingConfig robotConfig()
{
    // Config, its OldOptConfig and the OptConfig within may each be absent; a gap at any of them
    // gives the default-constructed configuration.
    const OperatingConfigView *current
        = GlobalValues::Config ? GlobalValues::Config->OldOptConfig() : nullptr;
    return current && current->OptConfig() ? *current->OptConfig() : Payloads::Read::OperatingConfig();
}

// The records in the downloads folder, then, when the user wants one or that failed, a copy
// through the save dialog.
QCoro::Task<void> save(FileData records, QString path)
{
    IFileHandling &files = ServiceRegistry::Get<IFileHandling>();
    // The records are not moved here, since the second copy may need them again; only the dialog
    // save at the end gives them away.
    const bool saved = co_await files.SaveFile(records, path, false, deviceInfo(), robotConfig());
    logSave(saved, path);
    // Stays true when the first save failed, so the save dialog opens without a question; after a
    // good save the user's answer replaces it.
    bool secondCopy = true;
    if (saved) {
        const QString Message = QStringLiteral("Log file was saved as ") + path
            + QStringLiteral(".\n Would you like to save the file in an additional location?");
        secondCopy = co_await ServiceRegistry::Get<IDialogs>().DisplayConfirm(
            QString(), Message, QStringLiteral("Yes"), QStringLiteral("No"));
    } else {
        Toast::ShowToast(
            QStringLiteral("failure"), QStringLiteral("The sensor data could not be saved to ") + path);
    }
    if (!secondCopy)
        co_return;
    const bool copied = co_await ServiceRegistry::Get<IFileHandling>().SaveFileWithDialog(
        std::move(records), QStringLiteral("csv"), path, false, deviceInfo(), robotConfig());
    logSave(copied, path);
}

// Bytes that do not decode are kept as they came, beside where their records would have gone.
QCoro::Task<void> keepUndecoded(QByteArray stream, QString path, QString reason)
{
    // completeBaseName drops only the last suffix, so a name ending in "_Sensor_Data (2).csv"
    // becomes one ending in "_Sensor_Data (2).bin".
    const QString rawPath = QFileInfo(path).path() + QDir::separator() + QFileInfo(path).completeBaseName()
        + QStringLiteral(".bin");
    const bool saved
        = co_await ServiceRegistry::Get<IFileHandling>().SaveFile(stream, rawPath, true, std::nullopt, {});
    Logging::WriteToLogs(reason);
    Toast::ShowToast(QStringLiteral("failure"),
        saved ? QStringLiteral("The downloaded data could not be decoded. They were saved as ") + rawPath
              : QStringLiteral("The downloaded data could not be decoded or saved."));
}

} // namespace

namespace SensorLogDownload {

QCoro::Task<bool> Run(std::shared_ptr<DiagnosticsViewModel> viewModel)
{
    const Received received = co_await receive();
    if (received.bytes.isEmpty()) {
        Toast::ShowToast(QStringLiteral("Warning"), QStringLiteral("No sensor data found, please try again"));
        Logging::WriteToLogs(QStringLiteral("No sensor data found."));
        co_return false;
    }
    // The last byte tells how the stream ended and is not log data. 40 bytes ending in 1 count as
    // complete; 40 ending in 0, or 34 ending in 1, count as partial.
    const bool complete = received.bytes.size() > 34 && received.bytes.back() == 1;
    bool tryAgain = false;
    if (!complete) {
        Logging::WriteToLogs(
            QStringLiteral("Device configuration not received as last package. Data may be partial."));
        // The answer only becomes the return value: the partial bytes are still decoded and saved
        // in this run, and Run does not repeat itself.
        tryAgain
            = co_await ServiceRegistry::Get<IDialogs>().DisplayConfirm(QStringLiteral("Partial download"),
                QStringLiteral(
                    "The download stopped before the whole file could be retrieved. The partial file will be "
                    "saved. Do you want to retry downloading the data?"),
                QStringLiteral("Yes"), QStringLiteral("No"));
    }
    const SettingsViewModel &settings = SettingsViewModel::Instance();
    const int32_t version = settings.Last_Connnected_Robot_Version();
    // Takes off the closing byte tested above, for partial streams too. The empty case has already
    // returned, so there is a byte to take.
    const QByteArray stream = received.bytes.chopped(1);
    FileData records;
    // C++ allows no co_await inside a catch handler, so the handler only keeps the text and the
    // saving waits until after it. An empty text stands for a successful decoding.
    QString undecodable;
    try {
        records = co_await decode(stream, version);
    } catch (const std::exception &error) {
        undecodable = ErrorText::Full(error);
    }
    if (!undecodable.isEmpty()) {
        co_await keepUndecoded(stream,
            FileNameFor(settings.DownloadsPath(), QDateTime::currentDateTime(), !complete), undecodable);
        // Returns before the erase below, so this run does not delete a log it could not decode.
        // The view model has not been given anything either.
        co_return tryAgain;
    }
    store(*viewModel, records, version);
    // PropertyFor and UpdateGraph both read the view model, so store has to come first. The
    // selected label is looked up for this version because the label table depends on the layout.
    SensorGraph::UpdateGraph(
        *viewModel, version, SensorGraph::PropertyFor(*viewModel, version, viewModel->SelectedGraph()));
    DiagnosticsViewModel::SetProcessWide(viewModel);
    // The stream ends before anything else goes on the line.
    if (received.tokenSource.IsCancellationRequested()) {
        co_await StopDownloading();
        // What the robot streamed before it stopped would pass for the next exchange's answer.
        co_await ReceiveDrain::Drain();
    }
    // A partial log stays on the robot, so a retry finds it whole.
    if (settings.DeleteLogsAuto() && complete)
        co_await DeleteLogs();
    co_await save(
        std::move(records), FileNameFor(settings.DownloadsPath(), QDateTime::currentDateTime(), !complete));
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

QString FileNameFor(const QString &folder, const QDateTime &now, bool partial)
{
    const QString stem = folder + QDir::separator() + now.toString(QStringLiteral("dd-MM-yyyy-HH-mm"))
        + (partial ? QStringLiteral("_Sensor_Data_PARTIAL") : QStringLiteral("_Sensor_Data"));
    QString path = stem + QStringLiteral(".csv");
    // Counting starts at 2 for the second file: three complete downloads at 14:07 end in
    // "14-07_Sensor_Data.csv", "14-07_Sensor_Data (2).csv" and "14-07_Sensor_Data (3).csv".
    // Partial ones have another stem and are counted apart.
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = stem + QStringLiteral(" (%1).csv").arg(copy);
    return path;
}

} // namespace SensorLogDownload
