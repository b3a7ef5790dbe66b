/*
 * Tests saving logs, checking folder access and replacing files, with a fake desktop in place of
 * real dialogs and launchers. A test queues the path the user would choose, awaits the file
 * service, then inspects the disk, the log and the requests the fake recorded. Failures are
 * provoked with real files and permissions inside a temporary folder. The dialogs registered by
 * the fixture show whether the service displayed anything itself.
 */
#include "core/Logging.h"
#include "storage/FileReplacement.h"
#include "storage/StorageTestSupport.h"
#include "storage/platform/FileHandlingLinux.h"
#include "storage/platform/FolderAccess.h"
#include "support/FakeDesktop.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace StorageTest;

namespace {

class FileHandlingDialogs : public testing::Test {
protected:
    // Declared before the file service, which is initialised with it. The test keeps its own share
    // so that it can queue answers and read the recorded requests.
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    FileHandlingLinux files { desktop };
    RegisteredDialogs dialogs;
    QTemporaryDir folder;
};

} // namespace

TEST_F(FileHandlingDialogs, DownloadsFolderComesFromTheSystem)
{
    EXPECT_EQ(files.GetDownloadsPath(), TestEnvironment::HomeFolder() + "/Downloads");
}

TEST_F(FileHandlingDialogs, ApplicationLogsAreSavedWhereTheUserChose)
{
    const std::vector<QString> texts = { "line one\nline two\n", "" };
    // Both rounds use the same path, so the empty text of the second must replace the two lines
    // left by the first.
    for (const QString &text : texts) {
        const QString path = folder.filePath("ApplicationLogs.txt");
        desktop->saveAnswers.enqueue(path);
        EXPECT_TRUE(Await(files.SaveApplicationLogs(text, "txt", "ApplicationLogs")));
        EXPECT_EQ(ReadFile(path), text.toUtf8());
        // Shows that saving an empty text still leaves a file behind.
        EXPECT_TRUE(QFile::exists(path));
    }
    ASSERT_EQ(desktop->saveRequests.size(), 2);
    // The bare type "txt" serves as the label and gains a dot as the file pattern, while the
    // suggested name is passed on without an extension.
    EXPECT_EQ(desktop->saveRequests[0].choice, (FileTypeChoice { "txt", { ".txt" } }));
    EXPECT_EQ(desktop->saveRequests[0].suggestedFileName, "ApplicationLogs");
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(FileHandlingDialogs, CancelledSaveWritesNothing)
{
    // No answer is queued, which the fake desktop treats as a cancelled dialog. Cancelling gives
    // false, not an exception, and logs nothing.
    const LogCapture log;
    EXPECT_FALSE(Await(files.SaveApplicationLogs("text", "txt", "ApplicationLogs")));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(log.Texts().isEmpty());
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(FileHandlingDialogs, FailedLogSaveIsNotReportedAsSaved)
{
    WriteFile(folder.filePath("plain-file"), "x");
    // A path below a regular file cannot be opened by any user, so the write fails even when the
    // tests run as root.
    const QString path = folder.filePath("plain-file/ApplicationLogs.txt");
    desktop->saveAnswers.enqueue(path);
    const LogCapture log;

    EXPECT_THROW(Await(files.SaveApplicationLogs("text", "txt", "ApplicationLogs")), std::runtime_error);
    // One failure makes two log entries: the first comes from the write, and the log file must end
    // with one that names SaveApplicationLogs and the path.
    ASSERT_EQ(log.Texts().size(), 2);
    EXPECT_TRUE(log.Texts()[0].startsWith("Cannot write " + path)) << log.Texts()[0].toStdString();
    EXPECT_TRUE(
        ReadFile(Logging::LogFilePath()).endsWith(("\nSaveApplicationLogs: " + path + "\n").toUtf8()));
    // The caller tells the user; the file service shows nothing of its own.
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// The chosen path is outside text: a line feed in it, also inside the write's own error, starts no
// log entry of its own.
TEST_F(FileHandlingDialogs, FailedLogSaveEscapesTheChosenPathInEveryLogLine)
{
    // The file name holds a real line feed and a tab. Written raw, it would put "12:00:00", a tab
    // and "forged entry" on a line of their own.
    const QString blocker = folder.filePath("plain\n12:00:00\tforged entry");
    WriteFile(blocker, "x");
    desktop->saveAnswers.enqueue(blocker + "/ApplicationLogs.txt");
    const LogCapture log;

    EXPECT_THROW(Await(files.SaveApplicationLogs("text", "txt", "ApplicationLogs")), std::runtime_error);
    const QStringList texts = log.Texts();
    ASSERT_FALSE(texts.isEmpty());
    // The doubled backslashes stand for the visible characters \n and \t, which must replace the
    // line feed and the tab.
    EXPECT_TRUE(texts[0].startsWith("Cannot write " + folder.filePath("plain\\n12:00:00\\tforged entry")))
        << texts[0].toStdString();
    for (const QString &text : texts)
        EXPECT_FALSE(text.startsWith("forged")) << text.toStdString();
}

TEST_F(FileHandlingDialogs, FolderAccessTestMakesAMissingFolderAndFallsBackToTheRootOnce)
{
    EXPECT_TRUE(Await(files.TryAccessFolderAsync(folder.path())));
    {
        // The folder the saves will use is the one tested, not the root.
        const LogCapture log;
        // Two levels are missing here, and both are created.
        EXPECT_TRUE(Await(files.TryAccessFolderAsync(folder.filePath("missing/Downloads"))));
        EXPECT_TRUE(QFileInfo(folder.filePath("missing/Downloads")).isDir());
        EXPECT_TRUE(log.Texts().isEmpty());
    }

    WriteFile(folder.filePath("plain-file"), "x");
    // A path below a file, a file itself and a null path cannot serve as folders. Each still gives
    // true through the root, with exactly one message; for the null path it ends after "Failed to
    // open ".
    for (const QString &unusable :
        { folder.filePath("plain-file/missing"), folder.filePath("plain-file"), QString() }) {
        const LogCapture log;
        EXPECT_TRUE(Await(files.TryAccessFolderAsync(unusable)));
        EXPECT_EQ(log.Texts(), QStringList { "Failed to open " + unusable });
    }
}

// The child answers by exit status: 0 for Denied, 1 for another result, 2 if it could not change
// user. It changes the group first, because after setuid it would no longer be allowed to. _exit
// skips destructors, so the child does not remove the temporary folder its parent still uses.
TEST_F(FileHandlingDialogs, PermissionDeniedCountsAsDeniedAccess)
{
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    // As root, mode 0700 is enough, since the child becomes another user. Otherwise the child
    // remains the owner, and only 0000 shuts it out.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), geteuid() == 0 ? 0700 : 0000), 0);
    // QTemporaryDir makes a folder only its owner can enter. Opening it up ensures that the
    // refusal comes from the locked folder and not from its parent.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // Root opens every folder, so the check runs as an unprivileged user in a child process.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
            _exit(FolderAccess::Open(locked).result == FolderAccess::Result::Denied ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Gives the owner access again before the fixture removes the temporary folder.
    chmod(QFile::encodeName(locked).constData(), 0700);
}

TEST_F(FileHandlingDialogs, ApplicationSettingsOpenTheDownloadsFolder)
{
    // The desktop's refusal must come back as the result, although the launch was attempted and
    // recorded.
    desktop->launchResult = false;
    EXPECT_FALSE(Await(files.LaunchApplicationSettings()));
    EXPECT_EQ(desktop->launched, QList<QUrl> { QUrl::fromLocalFile(files.GetDownloadsPath()) });
}

TEST(FileReplacement, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("data.csv");
    // The second text is shorter, so remains of the first would show if the file were overwritten
    // in place without being cut.
    FileReplacement::Replace(path, "first, longer content");
    FileReplacement::Replace(path, "second");
    EXPECT_EQ(ReadFile(path), "second");
    {
        // Leaving the scope destroys the replacement with its text written but not finished, which
        // must keep the old content and add no visible file next to it.
        FileReplacement unfinished(path);
        unfinished.Write("third");
    }
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "data.csv" });

    ASSERT_TRUE(QDir().mkdir(folder.filePath("folder.csv")));
    EXPECT_THROW(FileReplacement::Replace(folder.filePath("folder.csv"), "x"), std::runtime_error);
    // Unlike the folder access test, a replacement does not create a missing parent folder.
    EXPECT_THROW(FileReplacement::Replace(folder.filePath("missing/data.csv"), "x"), std::runtime_error);
}
