#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class DiagnosticsViewModel;

// The evaluate page's download of the robot's sensor log: up to five tries with single sends while
// the robot is connected, the stop after a cancel, decoding in the layout of the robot's version,
// the completeness check and the partial-download question, the plot, the file in the downloads
// folder with an optional second copy (or, when neither takes it, in the application's own folder),
// and the erase of a complete log once a file holds it, when the settings ask for it. Whatever
// records arrived are decoded and saved, also after a cancel or a broken stream; a download without
// a record leaves the plot and the files as they were.
namespace SensorLogDownload {

inline constexpr int MaxTries = 5;

// One run; true when the user asked to download again.
QCoro::Task<bool> Run(std::shared_ptr<DiagnosticsViewModel> viewModel);

// Ends the robot's log stream; the answer is not looked at.
QCoro::Task<void> StopDownloading();
// Erases the robot's sensor memory under a busy dialog; the answer is not looked at.
QCoro::Task<void> DeleteLogs();

// The file of a download made at `now`: in the folder, named by the minute, marked when partial;
// a name taken already by an earlier file of that extension gets a number, so no download
// overwrites another.
QString FileNameFor(const QString &folder, const QDateTime &now, bool partial,
    const QString &extension = QStringLiteral(".csv"));

} // namespace SensorLogDownload
