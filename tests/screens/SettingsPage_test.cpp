#include "ScreensFixtures.h"
#include "screens/MainPage.h"
#include "screens/MasterPageItem.h"
#include "screens/PasswordHash.h"
#include "screens/SettingsPage.h"
#include "screens/SharedObjects.h"
#include "storage/IDesktop.h"
#include "support/Await.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace ScreensTest;

namespace {

// These texts are compared whole with the captured log, so rewording a message in the application
// means changing it here too.
const QString Basic = "User changed configuration level to Basic";
const QString Advanced = "User changed configuration level to Advanced";
const QString WrongOnce = "User entered wrong password attempting to change configuration level to Advanced";
const QString Closed = "User closed password dialogue. Set configuration level to Basic";
// The form in which the scripted dialogs record a prompt. The "(hidden)" mark is part of the
// comparison, so a prompt that showed its input would fail.
const QString FirstPrompt = "prompt (hidden): : Please enter password to enable advanced configuration.";
const QString WrongPrompt = "prompt (hidden): : Wrong password.";

// The scripted answers in order; none is "Cancel".
QQueue<std::optional<QString>> answers(const QList<std::optional<QString>> &texts)
{
    QQueue<std::optional<QString>> queue;
    for (const std::optional<QString> &text : texts)
        queue.enqueue(text);
    return queue;
}

// The settings page's logic in the running application, with scripted dialogs and desktop.
class SettingsPageTest : public AppFixture<> {
protected:
    void SetUp() override
    {
        // Registered before the application is built, so that whatever asks for the desktop from
        // then on gets the recording one.
        ServiceRegistry::Register<IDesktop>(files->desktop);
        app = std::make_unique<App>();
    }
    void TearDown() override
    {
        SettingsViewModel::Instance().setAdminPassword(storedPassword);
        SettingsViewModel::Instance().setDeleteLogsAuto(false);
        AppFixture::TearDown();
        ServiceRegistry::Unregister<IDesktop>();
    }

    // A new settings page, as the menu opens it, for the stored password.
    Pages::SettingsPage &open(const QString &adminPassword = QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD))
    {
        SettingsViewModel::Instance().setAdminPassword(adminPassword);
        app->MainPage().Show("SettingsPage");
        auto *page = qobject_cast<Pages::SettingsPage *>(app->MainPage().CurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    QStringList menu()
    {
        QStringList titles;
        for (QObject *entry : app->MainPage().masterPage()->ListView())
            titles << qobject_cast<MasterPageItem *>(entry)->Title();
        return titles;
    }
    // The log lines written once the page's handlers have ended.
    QStringList logAtTheEnd(const LogCapture &log, const Pages::SettingsPage &page)
    {
        EXPECT_TRUE(
            ProcessEventsUntil([&] { return page.HandlersRunning() == 0; }, std::chrono::seconds(20)));
        return log.Texts();
    }

    const QString storedPassword = SettingsViewModel::Instance().AdminPassword();
};

TEST_F(SettingsPageTest, TheAdvancedModeFollowsTheSwitchThePasswordAndCancel)
{
    const QStringList basicMenu { "Connect", "Evaluate", "Settings" };
    const QStringList advancedMenu { "Connect", "Configure", "Evaluate", "Settings" };
    struct Case {
        const char *what;
        QString stored;
        QList<std::optional<QString>> answers; // each prompt's answer; none is "Cancel"
        QStringList prompts;
        QStringList log;
        bool advanced;
    };
    const Case cases[] = {
        { "the sentinel asks for no password", "QJ", {}, {}, { Advanced }, true },
        { "the sentinel counts every letter", "qj", { "qj" }, { FirstPrompt }, { Advanced }, true },
        { "the right password", "secret", { "secret" }, { FirstPrompt }, { Advanced }, true },
        { "an empty stored password takes an empty answer", "", { "" }, { FirstPrompt }, { Advanced }, true },
        { "letter case counts", "secret", { "Secret", std::nullopt }, { FirstPrompt, WrongPrompt },
            { WrongOnce, Basic, Closed }, false },
        { "cancel on the first prompt logs basic twice", "secret", { std::nullopt }, { FirstPrompt },
            { Basic, Basic }, false },
        { "two wrong, then the right one", "secret", { "one", "two", "secret" },
            { FirstPrompt, WrongPrompt, WrongPrompt }, { WrongOnce, Advanced }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pages::SettingsPage &page = open(c.stored);
        EXPECT_EQ(page.passwordNeeded(), c.stored != "QJ");
        dialogs->shown.clear();
        dialogs->promptAnswers = answers(c.answers);
        const LogCapture log;

        page.OnConfigurationLevelChanged(true);

        EXPECT_EQ(logAtTheEnd(log, page), c.log);
        EXPECT_EQ(dialogs->shown, c.prompts);
        EXPECT_EQ(SettingsViewModel::Instance().AdvancedConfig(), c.advanced);
        EXPECT_EQ(page.AdvancedSwitch(), c.advanced);
        EXPECT_EQ(menu(), c.advanced ? advancedMenu : basicMenu);

        page.OnConfigurationLevelChanged(false);
        EXPECT_EQ(log.Texts().mid(c.log.size()), QStringList { Basic }) << "switched off";
        EXPECT_FALSE(SettingsViewModel::Instance().AdvancedConfig());
        EXPECT_EQ(menu(), basicMenu);
    }
}

TEST_F(SettingsPageTest, TheSwitchAndThePasswordPromptStartFromTheSettingsOfTheVisit)
{
    const QStringList menuBefore = menu();
    // Sets the value behind the switch without going through the page, so a page opened next has
    // to read it from the settings.
    SettingsViewModel::Instance().setAdvancedConfig(true);
    EXPECT_TRUE(open("QJ").AdvancedSwitch());
    EXPECT_FALSE(open("QJ").passwordNeeded());
    SettingsViewModel::Instance().setAdvancedConfig(false);
    EXPECT_FALSE(open("QJ").AdvancedSwitch());
    EXPECT_TRUE(open("secret").passwordNeeded());
    EXPECT_EQ(menu(), menuBefore) << "opening the page leaves the menu as it is";
}

// The hash of a stored password takes long: the check runs on a worker thread while the
// user-interface thread goes on.
TEST_F(SettingsPageTest, ThePasswordIsCheckedOffTheUserInterfaceThread)
{
    Pages::SettingsPage &page = open(PasswordHash::Create("secret"));
    dialogs->promptAnswers = answers({ "wrong", "secret" });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    const LogCapture log;

    page.OnConfigurationLevelChanged(true);
    EXPECT_EQ(logAtTheEnd(log, page), QStringList({ WrongOnce, Advanced }));
    EXPECT_GT(ticks, 20) << "the event loop ran while the two hashes were computed";
}

// The user typed the right password and confirmed it: leaving the page while it is checked does not
// take that back. Advanced mode turns on, the menu and the next settings page show it.
TEST_F(SettingsPageTest, LeavingThePageDuringThePasswordCheckStillTurnsAdvancedModeOn)
{
    for (const QString &stored : { QString("secret"), PasswordHash::Create("secret") }) {
        SCOPED_TRACE(stored.toStdString());
        Pages::SettingsPage &page = open(stored);
        dialogs->promptAnswers = answers({ "secret" });
        const LogCapture log;
        page.OnConfigurationLevelChanged(true);
        QPointer<Pages::SettingsPage> left(&page);
        app->MainPage().Show("ConnectPage");
        // The page object is deleted while its check may still run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(left.isNull());
        EXPECT_TRUE(ProcessEventsUntil([&] { return !log.Texts().isEmpty(); }, std::chrono::seconds(20)));
        EXPECT_EQ(log.Texts(), QStringList { Advanced });
        EXPECT_TRUE(SettingsViewModel::Instance().AdvancedConfig());
        EXPECT_EQ(menu(), QStringList({ "Connect", "Configure", "Evaluate", "Settings" }));
        EXPECT_TRUE(open(stored).AdvancedSwitch());
        SettingsViewModel::Instance().setAdvancedConfig(false);
    }
}

// A click on the switch while the password is checked changes nothing: the check decides, and the
// switch, the setting and the menu agree with its outcome.
TEST_F(SettingsPageTest, TheSwitchWaitsForThePasswordCheck)
{
    for (const auto &[typed, advanced] : { std::pair { "secret", true }, std::pair { "wrong", false } }) {
        SCOPED_TRACE(typed);
        Pages::SettingsPage &page = open(PasswordHash::Create("secret"));
        dialogs->promptAnswers = answers({ typed });
        QSignalSpy switchShown(&page, &Pages::SettingsPage::AdvancedSwitchChanged);
        const LogCapture log;
        page.OnConfigurationLevelChanged(true);
        ASSERT_TRUE(page.CheckingPassword());
        switchShown.clear();

        page.OnConfigurationLevelChanged(false);
        EXPECT_EQ(switchShown.count(), 1) << "the switch goes back";
        EXPECT_TRUE(page.AdvancedSwitch());
        EXPECT_TRUE(log.Texts().isEmpty()) << "no basic path";

        // Wrong: the "Wrong password." prompt, cancelled by the empty queue.
        EXPECT_TRUE(
            ProcessEventsUntil([&] { return page.HandlersRunning() == 0; }, std::chrono::seconds(20)));
        EXPECT_FALSE(page.CheckingPassword());
        EXPECT_EQ(page.AdvancedSwitch(), advanced);
        EXPECT_EQ(SettingsViewModel::Instance().AdvancedConfig(), advanced);
        EXPECT_EQ(menu().contains("Configure"), advanced);
        EXPECT_EQ(log.Texts().filter(advanced ? Advanced : Basic).isEmpty(), false);
        SettingsViewModel::Instance().setAdvancedConfig(false);
    }
}

TEST_F(SettingsPageTest, SaveAppLogsHandsTheWholeLogToTheSaveDialog)
{
    const QTemporaryDir folder;
    const QString copy = folder.filePath("copy.txt");
    files->desktop->saveAnswers = answers({ copy });
    Pages::SettingsPage &page = open();
    QFile original(Logging::LogFilePath());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();

    page.DownloadLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page.HandlersRunning() == 0; }));
    ASSERT_TRUE(QFile::exists(copy));
    ASSERT_EQ(files->desktop->saveRequests.size(), 1);
    EXPECT_EQ(files->desktop->saveRequests[0].choice, (FileTypeChoice { "txt", { ".txt" } }));
    EXPECT_EQ(files->desktop->saveRequests[0].suggestedFileName, "ApplicationLogs");
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), whole);
    EXPECT_EQ(dialogs->toasts(), QStringList()) << "a save tells nothing";

    page.DownloadLogs(); // the dialog cancelled
    ASSERT_TRUE(ProcessEventsUntil([&] { return page.HandlersRunning() == 0; }));
    EXPECT_EQ(files->desktop->saveRequests.size(), 2);
    EXPECT_EQ(dialogs->toasts(), QStringList());
}

TEST_F(SettingsPageTest, SaveAppLogsWarnsWhenTheLogIsMissingUnreadableOrNotSaved)
{
    const QTemporaryDir folder;
    // A plain file used as a parent folder: "a-file/copy.txt" cannot be created beneath it on any
    // platform.
    QFile blocker(folder.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Each case breaks the save in its own way, yet all must end in the same toast. A folder made
    // at the log's path stands for an unreadable log, since a folder cannot be opened as a file.
    const struct {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        { "no log yet", [] { QFile::remove(Logging::LogFilePath()); } },
        { "the log cannot be read", [] { QDir().mkpath(Logging::LogFilePath()); } },
        { "the copy cannot be written",
            [&] { files->desktop->saveAnswers = answers({ folder.filePath("a-file/copy.txt") }); } },
    };
    Pages::SettingsPage &page = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->shown.clear();
        c.arrange();
        page.DownloadLogs();
        EXPECT_TRUE(ProcessEventsUntil([&] { return !dialogs->toasts().isEmpty(); }));
        EXPECT_EQ(dialogs->toasts(), QStringList { "#FFC107: No Logs File Found" });
        // The path may hold a folder or a file by now; the first call removes only a folder, the
        // second only a file.
        QDir(Logging::LogFilePath()).removeRecursively();
        QFile::remove(Logging::LogFilePath());
    }
}

// The toast follows what the launcher reports; without a mail client it says where to write.
TEST_F(SettingsPageTest, RequestSupportOpensAMailToSupportThroughTheDesktop)
{
    const QString noClient = "No mail client could be opened. Please write to " + GlobalValues::Email() + ".";
    for (const bool launched : { true, false }) {
        SCOPED_TRACE(launched);
        dialogs->shown.clear();
        files->desktop->launched.clear();
        files->desktop->launchResult = launched;
        const LogCapture log;
        Pages::SettingsPage &page = open();
        page.SendEmail();
        EXPECT_TRUE(ProcessEventsUntil([&] { return page.HandlersRunning() == 0; }));
        EXPECT_EQ(files->desktop->launched, QList<QUrl> { QUrl("mailto:" + GlobalValues::Email()) });
        EXPECT_EQ(dialogs->toasts(),
            QStringList { launched ? "#53A653: Send Email from Email Client" : "#DC3545: " + noClient });
        EXPECT_EQ(log.Texts(), QStringList { launched ? "Send Email from Email Client" : noClient });
    }
}

} // namespace
