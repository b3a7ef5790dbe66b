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
#include <QTemporaryDir>
#include <QTimer>

using namespace ScreensTest;

namespace {

const QString Basic = "User changed configuration level to Basic";
const QString Advanced = "User changed configuration level to Advanced";
const QString WrongOnce = "User entered wrong password attempting to change configuration level to Advanced";
const QString Closed = "User closed password dialogue. Set configuration level to Basic";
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
    // The log lines written until they are the expected ones, and a little longer.
    QStringList logUntil(const LogCapture &log, const QStringList &expected)
    {
        (void)ProcessEventsUntil([&] { return log.Texts() == expected; }, std::chrono::seconds(20));
        QTest::qWait(30);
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

        EXPECT_EQ(logUntil(log, c.log), c.log);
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
    EXPECT_EQ(logUntil(log, { WrongOnce, Advanced }), QStringList({ WrongOnce, Advanced }));
    EXPECT_GT(ticks, 20) << "the event loop ran while the two hashes were computed";
}

TEST_F(SettingsPageTest, LeavingThePageWhileThePromptWaitsChangesNothing)
{
    Pages::SettingsPage &page = open("secret");
    dialogs->promptAnswers = answers({ "secret" });
    const LogCapture log;
    page.OnConfigurationLevelChanged(true);
    app->MainPage().Show("ConnectPage");
    QTest::qWait(1000);
    EXPECT_EQ(log.Texts(), QStringList());
    EXPECT_FALSE(SettingsViewModel::Instance().AdvancedConfig());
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
    ASSERT_TRUE(ProcessEventsUntil([&] { return QFile::exists(copy); }));
    QTest::qWait(50);
    ASSERT_EQ(files->desktop->saveRequests.size(), 1);
    EXPECT_EQ(files->desktop->saveRequests[0].choice, (FileTypeChoice { "txt", { ".txt" } }));
    EXPECT_EQ(files->desktop->saveRequests[0].suggestedFileName, "ApplicationLogs");
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), whole);
    EXPECT_EQ(dialogs->toasts(), QStringList()) << "a save tells nothing";

    page.DownloadLogs(); // the dialog cancelled
    ASSERT_TRUE(ProcessEventsUntil([&] { return files->desktop->saveRequests.size() == 2; }));
    QTest::qWait(50);
    EXPECT_EQ(dialogs->toasts(), QStringList());
}

TEST_F(SettingsPageTest, SaveAppLogsWarnsWhenTheLogIsMissingUnreadableOrNotSaved)
{
    const QTemporaryDir folder;
    QFile blocker(folder.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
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
        QDir(Logging::LogFilePath()).removeRecursively();
        QFile::remove(Logging::LogFilePath());
    }
}

TEST_F(SettingsPageTest, RequestSupportOpensAMailToSupportThroughTheDesktop)
{
    for (const bool launched : { true, false }) {
        SCOPED_TRACE(launched);
        dialogs->shown.clear();
        files->desktop->launched.clear();
        files->desktop->launchResult = launched;
        open().SendEmail();
        EXPECT_EQ(files->desktop->launched, QList<QUrl> { QUrl("mailto:" + GlobalValues::Email()) });
        EXPECT_EQ(dialogs->toasts(),
            launched ? QStringList { "#53A653: Send Email from Email Client" } : QStringList());
    }
}

} // namespace
