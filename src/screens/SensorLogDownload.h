#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class DiagnosticsViewModel;

// The evaluate page's download of the robot's sensor log: up to five tries with single sends, the
// completeness check and the partial-download question, decoding in the layout of the robot's
// version, the plot, the stop after a cancel, the erase after a complete download when the settings
// ask for it, and the file in the downloads folder with an optional second copy. Whatever arrived is
// decoded and saved, also after a cancel or a broken stream.
namespace SensorLogDownload {

inline constexpr int MaxTries = 5;

// One run; true when the user asked to download again.
QCoro::Task<bool> Run(std::shared_ptr<DiagnosticsViewModel> viewModel);

// Ends the robot's log stream; the answer is not looked at.
QCoro::Task<void> StopDownloading();
// Erases the robot's sensor memory under a busy dialog; the answer is not looked at.
QCoro::Task<void> DeleteLogs();

// The file of a download made at `now`: in the folder, named by the minute, marked when partial;
// a name taken already by an earlier download gets a number, so no download overwrites another.
QString FileNameFor(const QString &folder, const QDateTime &now, bool partial);

} // namespace SensorLogDownload
