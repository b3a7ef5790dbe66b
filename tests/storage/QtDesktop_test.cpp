/*
 * Tests the Qt desktop against real file dialogs and a real child process. For dialogs, an answer
 * is scheduled first and the pick is awaited afterwards, because the answer can only run from the
 * event loop that turns during the wait. For launching, a script named xdg-open is put on PATH,
 * and its exit status decides the expected result. Both helpers also record what they were given,
 * so the tests can check the request as well as the outcome.
 */
#include "storage/StorageTestSupport.h"
#include "storage/platform/QtDesktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Answers the file dialog once it is on screen; records what it offered.
struct DialogAnswer {
    QStringList nameFilters;
    QString directory;
    QString defaultSuffix;
    QStringList preselected;

    // Call this before opening the dialog. An empty path cancels it; another path is selected and
    // accepted. The timer keeps a pointer to this object, which therefore has to live until the
    // dialog has been answered.
    void answerWith(const QString &path)
    {
        QTimer::singleShot(0, [this, path] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
                    // Recorded before answering, since selectFile changes the selection that the
                    // dialog first offered.
                    nameFilters = dialog->nameFilters();
                    directory = dialog->directory().absolutePath();
                    defaultSuffix = dialog->defaultSuffix();
                    preselected = dialog->selectedFiles();
                    if (path.isEmpty()) {
                        dialog->reject();
                    } else {
                        dialog->selectFile(path);
                        // accept is protected in QFileDialog but public in QDialog. The call is
                        // virtual, so the file dialog's own version still runs.
                        static_cast<QDialog *>(dialog)->accept();
                    }
                    return;
                }
            // No visible file dialog yet, so another zero timer tries again on a later turn of the
            // event loop.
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
    // The dialog wants the suffix without its dot: ".csv" becomes "csv".
    EXPECT_EQ(answer.defaultSuffix, "csv");
    EXPECT_EQ(answer.preselected, QStringList { downloads() + "/abc.csv" });
}

TEST(QtDesktop, CancelledOpenDialogChoosesNothing)
{
    QtDesktop desktop;
    DialogAnswer answer;
    // The empty braces make a null path, which rejects the dialog.
    answer.answerWith({});
    EXPECT_EQ(Await(desktop.PickOpenFile(".bin")), std::nullopt);
    // An open request carries no label, so the filter is the bare pattern, unlike "csv (*.csv)"
    // when saving.
    EXPECT_EQ(answer.nameFilters, QStringList { "*.bin" });
    EXPECT_EQ(answer.directory, downloads());
}

namespace {

// xdg-open in a folder of its own at the front of PATH: it records its argument and exits with
// the given status, as the real one does when it finds a program for the address (0) or none (3).
class FakeOpener {
public:
    explicit FakeOpener(std::optional<int> exitStatus)
        : formerPath(qgetenv("PATH"))
    {
        if (exitStatus) {
            QFile script(folder.filePath("xdg-open"));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            // The shell's printf adds no line feed, so the recorded file holds exactly the
            // argument. For status 3 the last line reads "exit 3".
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                             .arg(folder.filePath("argument"))
                             .arg(*exitStatus)
                             .toUtf8());
            // Closed before it is run, as Linux refuses to execute a file that is still open for
            // writing.
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Without a script, PATH holds nothing but the empty folder: no xdg-open at all.
        qputenv("PATH", exitStatus ? folder.path().toUtf8() + ':' + formerPath : folder.path().toUtf8());
    }
    // Runs before the members are destroyed, so PATH no longer names the folder when it is
    // removed.
    ~FakeOpener() { qputenv("PATH", formerPath); }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    // Gives an empty string if the script never ran and so left no file.
    QString argument() const
    {
        QFile file(folder.filePath("argument"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir folder;
    const QByteArray formerPath;
};

} // namespace

TEST(QtDesktop, LaunchReportsWhetherAProgramTookTheAddress)
{
    const QUrl mail("mailto:support@example.com");
    const struct {
        const char *what = nullptr;
        std::optional<int> exitStatus;
        bool opened = false;
    } cases[] = {
        { "a mail client took it", 0, true },
        { "no program for the address", 3, false },
        { "the launcher failed", 4, false },
        { "no launcher", std::nullopt, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one round: PATH is restored before the next case puts its own folder in front.
        const FakeOpener opener(c.exitStatus);
        QtDesktop desktop;
        EXPECT_EQ(Await(desktop.Launch(mail)), c.opened);
        // Without a launcher no script exists to record an argument, so only the result is
        // checked.
        if (c.exitStatus) {
            EXPECT_EQ(opener.argument(), mail.toString());
        }
    }
}
