/*
 * Opens the real Qt file dialogs and checks what they offer and what they return. Since a dialog
 * blocks the awaiting test, a timer set beforehand finds it, notes its settings and then accepts
 * or rejects it.
 */
#include "storage/StorageTestSupport.h"
#include "storage/platform/QtDesktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the file dialog once it is on screen; records what it offered.
struct DialogAnswer {
    QStringList nameFilters;
    QString directory;
    QString defaultSuffix;
    QStringList preselected;

    // Has to be called before the dialog is opened, and the object must live until the answer is
    // given, because the timer writes into it. An empty path cancels the dialog.
    void answerWith(const QString &path)
    {
        // A zero timer fires once an event loop runs, which is while the test awaits the dialog.
        QTimer::singleShot(0, [this, path] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
                    // The settings are copied before selectFile(), which would replace the
                    // suggested selection.
                    nameFilters = dialog->nameFilters();
                    directory = dialog->directory().absolutePath();
                    defaultSuffix = dialog->defaultSuffix();
                    preselected = dialog->selectedFiles();
                    if (path.isEmpty()) {
                        dialog->reject();
                    } else {
                        dialog->selectFile(path);
                        // accept() is protected in QFileDialog but public in QDialog; the virtual
                        // call still runs the version of QFileDialog.
                        static_cast<QDialog *>(dialog)->accept();
                    }
                    return;
                }
            // No dialog is visible yet, so the search is queued again until one is.
            answerWith(path);
        });
    }
};

QString downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

} // namespace

TEST(QtDesktop, SaveDialogOffersOneTypeInTheDownloadsFolder)
{
    QtDesktop desktop;
    DialogAnswer answer;
    answer.answerWith(downloads() + "/chosen.csv");
    const auto chosen = Await(desktop.PickSaveFile({ "csv", { ".csv" } }, "abc.csv"));

    EXPECT_EQ(chosen, downloads() + "/chosen.csv");
    EXPECT_EQ(answer.nameFilters, QStringList { "csv (*.csv)" });
    EXPECT_EQ(answer.directory, downloads());
    // The suffix has no dot here, although the choice was given as ".csv".
    EXPECT_EQ(answer.defaultSuffix, "csv");
    EXPECT_EQ(answer.preselected, QStringList { downloads() + "/abc.csv" });
}

TEST(QtDesktop, CancelledOpenDialogChoosesNothing)
{
    QtDesktop desktop;
    DialogAnswer answer;
    answer.answerWith({});
    EXPECT_EQ(Await(desktop.PickOpenFile(".bin")), std::nullopt);
    EXPECT_EQ(answer.nameFilters, QStringList { "*.bin" });
    EXPECT_EQ(answer.directory, downloads());
}
