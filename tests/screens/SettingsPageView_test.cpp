#include "ScreensFixtures.h"
#include "screens/MainPage.h"
#include "screens/MasterPageItem.h"
#include "screens/PasswordHash.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"
#include "storage/IDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

using namespace ScreensTest;

namespace {

// The settings page in the application's window, driven through its elements, with the real dialogs.
class SettingsPageViewTest : public WindowFixture {
protected:
    // The desktop is in the registry before a test calls start(), so the application finds the
    // recording one that the tests inspect through files->desktop.
    void SetUp() override { ServiceRegistry::Register<IDesktop>(files->desktop); }
    void TearDown() override
    {
        // The settings instance lives as long as the process, so a password or a switch left
        // changed here would reach the next test.
        SettingsViewModel::Instance().setAdminPassword(storedPassword);
        SettingsViewModel::Instance().setDeleteLogsAuto(false);
        WindowFixture::TearDown();
        ServiceRegistry::Unregister<IDesktop>();
    }

    QQuickItem *item(const QString &objectName)
    {
        return Find<QQuickItem>(app->Window()->contentItem(), objectName);
    }
    // The element of an open dialog, once it shows.
    QQuickItem *dialogItem(const QString &objectName)
    {
        return WaitForShown(app->Window()->contentItem(), objectName);
    }
    int toastsShown()
    {
        int count = 0;
        for (QObject *object : Descendants(app->Window()->contentItem()))
            count += object->objectName() == "toast";
        return count;
    }
    void openSettings()
    {
        Click(item("menuEntry_Settings"));
        QObject *stack = item("pageStack");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stack->property("busy").toBool(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("SettingsPage") != nullptr; }));
    }
    QStringList menuOnScreen()
    {
        EXPECT_TRUE(WaitForLayout(app->Window()));
        QStringList titles;
        for (QObject *entry : app->MainPage().masterPage()->ListView())
            titles << qobject_cast<MasterPageItem *>(entry)->Title();
        for (const QString &title : titles)
            EXPECT_TRUE(item("menuEntry_" + title)->isVisible()) << title.toStdString();
        return titles;
    }
    void screenshot(const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !item("pageStack")->property("busy").toBool(); }));
        ASSERT_TRUE(WaitForSettledPopups(app->Window()));
        const QImage shot = app->Window()->grabWindow();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
    }

    // Read while the fixture is constructed, before the test body can change the password, so
    // TearDown() has the earlier value to restore.
    const QString storedPassword = SettingsViewModel::Instance().AdminPassword();
};

TEST_F(SettingsPageViewTest, TheGridOfSixRowsInEveryThemeWithNoWarnings)
{
    for (const QString &theme : SettingsViewModel::Instance().AvailableThemes()) {
        SCOPED_TRACE(theme.toStdString());
        SettingsViewModel::Instance().setSelectedTheme(theme);
        // Only the Dark turn runs with advanced mode on, so the loop sees the switch in both
        // positions.
        SettingsViewModel::Instance().setAdvancedConfig(theme == "Dark");
        start();
        openSettings();
        const Theme &colours = *GlobalValues::CurrentTheme;
        QQuickItem *grid = item("settingsGrid");
        // Six equal rows: a grid 600 high gives rows of 100, so a control in row 1 must have its
        // centre at (1 + 0.5) * 100 = 150, give or take 1.
        const qreal row = grid->height() / 6;
        EXPECT_EQ(grid->mapToScene({ 0, 0 }), item("SettingsPage")->mapToScene({ 50, 50 }));
        for (const char *name :
            { "deleteLogsAutoSwitch", "saveAppLogsButton", "themePicker", "advancedSwitch" }) {
            QQuickItem *control = item(name);
            EXPECT_EQ(control->x(), grid->width() - 200) << name;
            // The cut to int finds the row that holds the control's top edge. This checks centring
            // in whatever row that is; the fixed rows 1 and 4 are checked after the loop.
            const int rowOfControl = int(control->y() / row);
            EXPECT_NEAR(control->y() + control->height() / 2, (rowOfControl + 0.5) * row, 1) << name;
        }
        EXPECT_EQ(int(item("deleteLogsAutoSwitch")->y() / row), 1);
        EXPECT_EQ(int(item("advancedSwitch")->y() / row), 4);
        QQuickItem *support = item("requestSupportButton");
        EXPECT_EQ(support->position(), QPointF(0, 5 * row + 10));
        EXPECT_EQ(support->size(), QSizeF(200, 50));
        EXPECT_EQ(item("themePicker")->property("currentText").toString(), theme);
        EXPECT_EQ(item("advancedSwitch")->property("checked").toBool(), theme == "Dark");
        EXPECT_EQ(item("saveAppLogsButton")->property("font").value<QFont>().pixelSize(), colours.FontSize());
        EXPECT_EQ(toastsShown(), 0) << "building the page starts nothing";
        // A theme name with a space becomes a plain file name: "High Contrast" is saved as
        // settings-high-contrast.png.
        screenshot("settings-" + QString(theme).replace(' ', '-').toLower());
        // Ends this application inside the loop, so the next turn starts a new one that picks up
        // the next theme.
        app.reset();
    }
}

TEST_F(SettingsPageViewTest, TheAdvancedSwitchAsksForThePasswordAndChangesTheMenuAtOnce)
{
    SettingsViewModel::Instance().setAdminPassword("secret");
    start();
    openSettings();
    QQuickItem *advanced = item("advancedSwitch");

    Click(advanced);
    QQuickItem *input = dialogItem("dialogInput");
    // In Qt Quick, echo mode 2 is TextInput.Password.
    EXPECT_EQ(input->property("echoMode").toInt(), 2) << "the typed characters hidden";
    EXPECT_EQ(dialogItem("dialogMessage")->property("text").toString(),
        "Please enter password to enable advanced configuration.");
    input->setProperty("text", "secret");
    screenshot("settings-password-prompt");
    Click(dialogItem("dialogAccept"));
    // Accepting the dialog does not settle the mode at once, so the test waits up to ten seconds
    // for the password check before it looks at the menu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SettingsViewModel::Instance().AdvancedConfig(); }, 10000));
    EXPECT_EQ(menuOnScreen(), QStringList({ "Connect", "Configure", "Evaluate", "Settings" }));
    EXPECT_TRUE(advanced->property("checked").toBool());

    // Switching off needs no password and takes effect within the click, hence no wait before the
    // checks.
    Click(advanced);
    EXPECT_FALSE(SettingsViewModel::Instance().AdvancedConfig());
    EXPECT_EQ(menuOnScreen(), QStringList({ "Connect", "Evaluate", "Settings" }));

    Click(advanced);
    // The right password is typed before Cancel, so the mode staying off shows that the typed text
    // is dropped.
    dialogItem("dialogInput")->setProperty("text", "secret");
    Click(dialogItem("dialogCancel"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !advanced->property("checked").toBool(); }))
        << "Cancel turns the switch back off";
    EXPECT_FALSE(SettingsViewModel::Instance().AdvancedConfig());

    // Leaves the page and lets the stack come to rest before the application is torn down.
    Click(item("menuEntry_Connect"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("pageStack")->property("busy").toBool(); }));
}

// A click while the password is checked cannot turn the switch off behind the check's back: the
// switch waits, then shows what the check decided.
TEST_F(SettingsPageViewTest, TheAdvancedSwitchWaitsForThePasswordCheck)
{
    SettingsViewModel::Instance().setAdminPassword(PasswordHash::Create("secret"));
    start();
    openSettings();
    QQuickItem *advanced = item("advancedSwitch");
    Click(advanced);
    dialogItem("dialogInput")->setProperty("text", "secret");
    Click(dialogItem("dialogAccept"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !advanced->isEnabled(); }));
    Click(advanced);
    EXPECT_TRUE(advanced->property("checked").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return advanced->isEnabled(); }, 20000));
    EXPECT_TRUE(SettingsViewModel::Instance().AdvancedConfig());
    EXPECT_TRUE(advanced->property("checked").toBool());
    EXPECT_TRUE(app->MainPage().masterPage()->ListView().size() == 4) << "the menu with Configure";
}

TEST_F(SettingsPageViewTest, TheControlsReachTheSettingsTheLogCopyAndTheMail)
{
    start();
    openSettings();

    Click(item("deleteLogsAutoSwitch"));
    EXPECT_TRUE(SettingsViewModel::Instance().DeleteLogsAuto());

    QQuickItem *picker = item("themePicker");
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 0));
    // The picker's handlers run within the call, and a toast is made within its request.
    QCoreApplication::processEvents();
    EXPECT_EQ(toastsShown(), 0) << "the theme already chosen starts nothing";
    picker->forceActiveFocus();
    QTest::keyClick(app->Window(), Qt::Key_Down);
    EXPECT_EQ(SettingsViewModel::Instance().SelectedTheme(), "Dark");
    EXPECT_TRUE(QTest::qWaitFor([&] { return toastsShown() == 1; }));
    EXPECT_EQ(app->Window()->color(), QColor("#FFFFFF")) << "the colours change at the next start";

    Click(item("saveAppLogsButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return files->desktop->saveRequests.size() == 1; }));

    Click(item("requestSupportButton"));
    EXPECT_EQ(files->desktop->launched, QList<QUrl> { QUrl("mailto:" + GlobalValues::Email()) });
    SettingsViewModel::Instance().setSelectedTheme("Default");
}

} // namespace
