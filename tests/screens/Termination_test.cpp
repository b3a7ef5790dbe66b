/*
 * Runs the real program as a child process, ends it with a signal, and checks that it exits
 * normally, logs the signal and leaves a settings file only its owner can read. An Application
 * object holds a temporary home folder and the process. The order is to place a settings file if
 * wanted, call start(), then end(), and read the files while the object still exists, because the
 * folder is removed with it.
 */
#include "screens/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Qt reports the rights of the owner and of the current user as separate flags. A file owned by
// the current user shows both, so an exact comparison needs both pairs.
constexpr auto OwnerOnly
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// The application program in a user folder of its own, ended by a signal as a desktop ends it.
class Application {
public:
    Application()
    {
        QDir().mkpath(dataFolder());
        QDir().mkpath(home.filePath("Downloads"));
        QDir().mkpath(home.filePath("runtime"));
        // XDG_RUNTIME_DIR is expected to be accessible to its owner alone, and a folder needs the
        // execute right to be entered.
        QFile::setPermissions(
            home.filePath("runtime"), OwnerOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }

    QString dataFolder() const { return home.filePath(".local/share/WEXA"); }
    QString file(const QString &name) const { return dataFolder() + "/" + name; }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME and the XDG folders all point into the temporary folder, so a run neither reads nor
        // changes the settings of the person running the tests.
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        // The offscreen platform lets the program run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // No Bluetooth: the application starts without it and says so.
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
        // Qt Quick's pixmap cache is never freed (see ScreensTestSupport.h); the rest is leak-checked.
        QFile suppressions(home.filePath("leaks.supp"));
        ASSERT_TRUE(suppressions.open(QIODevice::WriteOnly));
        suppressions.write("leak:libQt6Quick.so\nleak:libQt6Gui.so\n");
        // Closed before the program starts, so that the suppressions are on disk when it reads
        // them.
        suppressions.close();
        environment.insert("LSAN_OPTIONS", "suppressions=" + suppressions.fileName());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(WEXA_CONFIG_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted());
    }
    // Opens the log afresh on each call and answers false while the file does not exist yet, so it
    // can be polled while the program writes.
    bool logHolds(const QString &text) const
    {
        QFile log(file("WEXA_Application_Logs.txt"));
        return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(text);
    }
    void end(int signal)
    {
        // Waits up to a minute for the start message, so that the signal does not arrive in the
        // middle of starting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logHolds("Application started. "); }, 60000));
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(60000));
        // QProcess reports a process killed by a signal as CrashExit. NormalExit with code 0
        // therefore shows that the program caught the signal and ended by itself.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
    ~Application()
    {
        // Reached with the process still running when an assertion failed earlier. SIGKILL cannot
        // be caught, and the wait keeps the folder in place until the process is gone.
        if (program.state() != QProcess::NotRunning) {
            ::kill(pid_t(program.processId()), SIGKILL);
            program.waitForFinished();
        }
    }

private:
    // Declared before the process and so destroyed after it: the folder outlasts the program that
    // uses it.
    QTemporaryDir home;
    QProcess program;
};

TEST(Termination, TheApplicationSavesItsSettingsOwnerOnlyWhenTheDesktopEndsIt)
{
    const struct {
        int signal;
        const char *name;
        bool settingsExist;
    } cases[] = {
        { SIGTERM, "Terminated", true },
        { SIGINT, "Interrupt", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Application application;
        const QString settings = application.file("settings.txt");
        if (c.settingsExist) {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Nine lines, the eighth being the password as plain text. After the run it has to be
            // a hash record that still matches "secret", with the other lines unchanged.
            file.write("/somewhere/Downloads\nft\nTrue\n\nDark\nFalse\n91\nsecret\n7");
            file.close();
            // Readable by group and others on purpose, so the later check shows that saving also
            // narrows the rights of an existing file.
            ASSERT_TRUE(file.setPermissions(OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        application.start();
        application.end(c.signal);

        EXPECT_TRUE(application.logHolds(QStringLiteral("Application ending on signal ") + c.name + "."));
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "saved";
        EXPECT_EQ(file.permissions(), OwnerOnly);
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Must stop the test on failure, since the lines are read by index up to 8 below.
        ASSERT_EQ(lines.size(), 9);
        if (c.settingsExist) {
            EXPECT_EQ(lines.mid(0, 7),
                QStringList({ "/somewhere/Downloads", "ft", "True", "", "Dark", "False", "91" }));
            EXPECT_TRUE(PasswordHash::IsRecord(lines[7]) && PasswordHash::Matches(lines[7], "secret"));
            EXPECT_EQ(lines[8], "7");
        } else {
            // With no file to read, the program still saves one, and its theme line holds the
            // default.
            EXPECT_EQ(lines[4], "Default");
        }
    }
}

} // namespace
