/*
 * Runs the application object against fakes for files, Bluetooth and dialogs, and checks its life
 * from construction through start and sleep to destruction. Construction fills the GlobalValues
 * pointers and resets the link state; OnStart then asks for folder access and a Bluetooth adapter,
 * and OnSleep closes the port and saves the settings. The tests share process-wide state
 * (GlobalValues, the settings instance, the log), so they set what they need before making the
 * App. Results are read from the fakes' recorded calls, the shown dialogs and the log lines. The
 * last test covers failures that escape a coroutine handler.
 */
#include "ScreensFixtures.h"
#include "screens/App.h"
#include "screens/ConfigViewModel.h"
#include "screens/ConnectionNotifierViewModel.h"
#include "screens/Failures.h"
#include "screens/InfoViewModel.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"
#include "storage/WEXADatabase.h"
#include "support/Await.h"

#include <QRegularExpression>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

using namespace ScreensTest;

namespace {

using AppTest = AppFixture<>;

TEST_F(AppTest, SetsUpTheSharedObjectsAndTheLinkStateAndLogsTheStart)
{
    // These three values differ from what the App is expected to leave behind, so the checks below
    // prove that its constructor writes them.
    GlobalValues::ConnectedDeviceName = "WEXA-before";
    GlobalValues::IsConnected = true;
    GlobalValues::MaxRetries = 0;
    app = std::make_unique<App>();

    EXPECT_EQ(GlobalValues::Settings, &SettingsViewModel::Instance());
    EXPECT_NE(GlobalValues::Info, nullptr);
    EXPECT_NE(GlobalValues::Config, nullptr);
    ASSERT_NE(GlobalValues::CurrentTheme, nullptr);
    EXPECT_EQ(GlobalValues::CurrentTheme->BackgroundColor(), QColor("#FFFFFF"));
    auto *strip = dynamic_cast<ConnectionNotifierViewModel *>(GlobalValues::Notifier);
    ASSERT_NE(strip, nullptr);
    // The strip is made before the link state is reset: it shows the state it found.
    EXPECT_EQ(strip->ConnectionString(), "Connected To: WEXA-before");
    EXPECT_EQ(GlobalValues::ConnectedDeviceName, "None");
    EXPECT_FALSE(GlobalValues::IsConnected);
    EXPECT_FALSE(GlobalValues::firmwareUpdate);
    EXPECT_EQ(GlobalValues::MaxRetries, 5);

    // First start: the settings' two fallback entries come first, then an empty line and the start.
    const QStringList log = LogLines();
    // indexOf with a regular expression needs the whole line to match, hence the trailing ".*";
    // the exact form of the version is checked further down.
    const qsizetype start = log.indexOf(QRegularExpression("^Application started\\. .*"));
    // An ASSERT, because a missing start line gives -1 and log[start - 1] would then be out of
    // range. With at least 3, the two blank lines also stay clear of log[0].
    ASSERT_GE(start, 3) << log.join('|').toStdString();
    EXPECT_EQ(log[0], "The settings hold no logging frequency.");
    EXPECT_EQ(log[start - 1], "");
    EXPECT_EQ(log[start - 2], "");
    EXPECT_TRUE(QRegularExpression("^Application started\\. WEXA, Version=\\d+\\.\\d+\\.\\d+\\.\\d+$")
                    .match(log[start])
                    .hasMatch())
        << log[start].toStdString();

    // Destroying the App must clear these pointers, or later code would reach objects that are
    // gone.
    app.reset();
    EXPECT_EQ(GlobalValues::Notifier, nullptr);
    EXPECT_EQ(GlobalValues::CurrentTheme, nullptr);
}

TEST_F(AppTest, ASettingsFileNamingNoKnownThemeGetsTheDefaultTheme)
{
    SettingsViewModel::Instance().setSelectedTheme("Sepia");
    app = std::make_unique<App>();
    EXPECT_EQ(GlobalValues::CurrentTheme->NavColor(), QColor("#05394A"));
    // The fallback applies to the theme in use alone; the unknown name stays in the settings as it
    // was.
    EXPECT_EQ(GlobalValues::Settings->SelectedTheme(), "Sepia");
}

TEST_F(AppTest, ChecksFolderAccessThenBluetoothAndLogsBoth)
{
    app = std::make_unique<App>();
    Await(app->OnStart());
    EXPECT_EQ(files->testedFolders, QStringList({ files->downloads }));
    EXPECT_EQ(bluetooth->calls, QStringList({ "CheckBtAdaptor" }));
    EXPECT_TRUE(dialogs->shown.isEmpty());
    const QStringList log = LogLines();
    EXPECT_EQ(log.filter("Application has access to filesystem.").size(), 1);
    // A missing adapter line gives index -1 and fails this check too, so it proves presence as
    // well as order.
    EXPECT_GT(log.indexOf("Bluetooth adapter found."), log.indexOf("Application has access to filesystem."));
}

TEST_F(AppTest, WithoutFolderAccessOrAdapterTheDialogsComeOneAfterTheOther)
{
    files->folderAccessible = false;
    bluetooth->adapterPresent = false;
    app = std::make_unique<App>();

    // One App goes through both answers, so OnStart has to work when run again. The recorded calls
    // and user files are cleared per round because the checks compare complete lists and the first
    // two log lines.
    for (const bool grant : { false, true }) {
        SCOPED_TRACE(grant ? "Ok" : "Cancel");
        dialogs->shown.clear();
        files->testedFolders.clear();
        files->desktop->launched.clear();
        bluetooth->calls.clear();
        RemoveUserFiles();
        // The answer is queued before OnStart, since the confirm dialog takes it while OnStart is
        // running.
        dialogs->confirmAnswers.enqueue(grant);
        Await(app->OnStart());

        QStringList expected {
            "confirm: File system access: Please give this application permission to access file system in "
            "order "
            "to save log files from the robot. \nApplication settings window will now open. \nNote! The "
            "application will quit once a setting is changed."
        };
        // The hint and the opened settings window come with "Ok" alone; the Bluetooth check
        // follows after either answer.
        if (grant)
            expected << "alert: : Please give this app the File System permission in the Settings app which "
                        "has now "
                        "opened.";
        expected << "alert: Bluetooth settings: Please turn on bluetooth in settings.\n Bluetooth settings "
                    "will open.";
        EXPECT_EQ(dialogs->shown, expected);
        EXPECT_EQ(files->desktop->launched.size(), grant ? 1 : 0) << "the settings to grant access opened";
        EXPECT_EQ(bluetooth->calls, QStringList({ "CheckBtAdaptor", "LaunchBluetoothSettings" }));
        EXPECT_EQ(LogLines().mid(0, 2),
            QStringList(
                { "Application does not have access to filesystem.", "Bluetooth adapter not found." }));
    }
    EXPECT_FALSE(Await(app->CheckBtAdaptor()));
}

TEST_F(AppTest, SleepClosesThePortStopsTheSearchAndSavesTheSettings)
{
    app = std::make_unique<App>();
    EXPECT_FALSE(QFile::exists(SettingsFile::Path()));
    // The effects are checked right after the call with no Await, so the port, the search and the
    // settings file must be done when OnSleep returns.
    app->OnSleep();
    EXPECT_EQ(bluetooth->calls, QStringList({ "ClosePort", "StopDeviceWatcher" }));
    EXPECT_TRUE(QFile::exists(SettingsFile::Path()));
}

TEST_F(AppTest, AFailingStepOfTheSleepDoesNotKeepTheSettingsFromBeingSaved)
{
    // The failing ClosePort still shows up in the recorded calls. The search must be stopped and
    // the settings saved after it, with the error both shown and logged.
    bluetooth->failClosePort = true;
    app = std::make_unique<App>();
    app->OnSleep();
    EXPECT_EQ(bluetooth->calls, QStringList({ "ClosePort", "StopDeviceWatcher" }));
    EXPECT_TRUE(QFile::exists(SettingsFile::Path()));
    EXPECT_EQ(dialogs->alerts(), QStringList({ "Unexpected error: std::runtime_error: port gone" }));
    EXPECT_TRUE(LogLines().contains("std::runtime_error: port gone"));
}

TEST_F(AppTest, TheDatabaseOpensAtItsFirstUseAndStaysTheSameObject)
{
    // A database left by an earlier test would make the existence checks below meaningless.
    QFile::remove(GlobalValues::DatabasePath());
    app = std::make_unique<App>();
    Await(app->OnStart());
    EXPECT_FALSE(QFile::exists(GlobalValues::DatabasePath())) << "nothing opens the database at start-up";

    WEXADatabase &database = App::Database();
    EXPECT_EQ(&App::Database(), &database);
    // The file is looked for after a first query, so the test leaves open whether Database() or
    // the query creates it.
    EXPECT_TRUE(Await(database.GetConfigsAsync()).isEmpty());
    EXPECT_TRUE(QFile::exists(GlobalValues::DatabasePath()));
}

QCoro::Task<void> failingHandler()
{
    // Suspending first makes the throw happen from the event loop, after StartHandler has returned
    // and no caller is left on the stack to catch it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::out_of_range("record 12 is missing");
}

TEST_F(AppTest, AFailureThatEscapesAHandlerIsLoggedAndShownAndTheApplicationGoesOn)
{
    Failures::StartHandler(failingHandler());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs->alerts().isEmpty(); }));
    EXPECT_EQ(
        dialogs->alerts(), QStringList({ "Unexpected error: std::out_of_range: record 12 is missing" }));
    EXPECT_TRUE(LogLines().contains("std::out_of_range: record 12 is missing"));
}

} // namespace
