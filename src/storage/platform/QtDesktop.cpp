#include "storage/platform/QtDesktop.h"

#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <memory>
#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>

namespace {

std::shared_ptr<QFileDialog> dialogInDownloads(QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_shared<QFileDialog>();
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    dialog->setAcceptMode(mode);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

// Shows the dialog without blocking the user-interface thread and yields the one chosen file.
QCoro::Task<std::optional<QString>> chosenFile(std::shared_ptr<QFileDialog> dialog)
{
    // open returns at once, and the result arrives later through finished. The shared pointer held
    // as a parameter keeps the dialog alive while the coroutine is suspended.
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

QString QtDesktop::NameFilter(const FileTypeChoice &choice)
{
    // Extensions already hold their dot, so the label "csv" with ".csv" and ".txt" gives "csv
    // (*.csv *.txt)".
    QStringList patterns;
    for (const QString &extension : choice.Extensions)
        patterns << QLatin1Char('*') + extension;
    return QStringLiteral("%1 (%2)").arg(choice.Label, patterns.join(QLatin1Char(' ')));
}

QCoro::Task<std::optional<QString>> QtDesktop::PickSaveFile(FileTypeChoice choice, QString suggestedFileName)
{
    const auto dialog = dialogInDownloads(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(NameFilter(choice));
    // The suffix is set without its dot, ".csv" as "csv", and is added to a typed name that has
    // none.
    if (!choice.Extensions.isEmpty())
        dialog->setDefaultSuffix(choice.Extensions.first().mid(1));
    dialog->selectFile(suggestedFileName);
    co_return co_await chosenFile(dialog);
}

QCoro::Task<std::optional<QString>> QtDesktop::PickOpenFile(QString extension)
{
    const auto dialog = dialogInDownloads(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QLatin1Char('*') + extension);
    co_return co_await chosenFile(dialog);
}

QCoro::Task<bool> QtDesktop::Launch(QUrl target)
{
    // QDesktopServices reports only that xdg-open started, not whether it found a program for the
    // address: its exit status tells. A program it runs in the foreground keeps it going, so one
    // still running after a while has taken the address, and is left to run.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        co_return false;
    auto process = std::make_unique<QProcess>();
    process->start(opener, { target.toString(QUrl::FullyEncoded) });
    if (!co_await qCoro(*process).waitForStarted())
        co_return false;
    if (!co_await qCoro(*process).waitForFinished(LaunchSettleMilliseconds)) {
        QProcess *const running = process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        co_return true;
    }
    co_return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}
