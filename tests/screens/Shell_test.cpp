/*
 * Runs the shell in a real window and checks its menu, its page navigation and its colours. Items
 * are found by their objectName, and what is on screen is compared with the lists the C++ menu
 * holds. Settings that shape the shell, such as the theme and the advanced mode, are set before
 * start(). After a selection a test waits for the page stack to come to rest before it looks at
 * the current page.
 */
#include "ScreensFixtures.h"
#include "core/Toast.h"
#include "screens/App.h"
#include "screens/MainPage.h"
#include "screens/MasterPageItem.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>

using namespace ScreensTest;

namespace {

class ShellTest : public WindowFixture {
protected:
    QQuickItem *item(const QString &objectName)
    {
        return Find<QQuickItem>(app->Window()->contentItem(), objectName);
    }
    QQuickItem *currentPage()
    {
        // The QML warnings are printed on failure because a page that does not load leaves its
        // reason there.
        auto *page = item("navigationPage")->property("currentPage").value<QQuickItem *>();
        EXPECT_NE(page, nullptr) << warnings.warnings().join('\n').toStdString();
        return page;
    }
    // The stack is busy while a page transition runs. If none has begun, this returns at once.
    void waitForPageChange()
    {
        QObject *stack = item("pageStack");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stack->property("busy").toBool(); }));
    }
    // The titles of the menu rows on screen, top to bottom.
    QStringList menuOnScreen()
    {
        QList<QQuickItem *> rows;
        // Only visible rows count, so an entry the model holds but the window does not show is
        // missing from the result.
        for (QObject *object : Descendants(item("menuList")))
            if (auto *row = qobject_cast<QQuickItem *>(object);
                row && row->objectName().startsWith("menuEntry_") && row->isVisible())
                rows << row;
        // The order of the object tree need not be the order on screen, so the rows are sorted by
        // position. y is relative to the parent, which makes it comparable among rows of one
        // parent.
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QStringList titles;
        // Cuts the prefix off the name: "menuEntry_Connect" gives "Connect".
        for (QQuickItem *row : rows)
            titles << row->objectName().mid(QStringLiteral("menuEntry_").size());
        return titles;
    }
    // The titles as the menu model holds them, whether drawn or not. Each entry has to be a
    // MasterPageItem, since the cast result is used without a check.
    QStringList menuEntries()
    {
        QStringList titles;
        for (QObject *entry : app->MainPage().masterPage()->ListView())
            titles << qobject_cast<MasterPageItem *>(entry)->Title();
        return titles;
    }
};

TEST_F(ShellTest, OpensOnTheConnectPageWithTheConnectionStripAndNoWarnings)
{
    start();
    EXPECT_EQ(currentPage()->objectName(), "ConnectPage");
    EXPECT_EQ(item("connectionString")->property("text").toString(), "Connected To: None");
    EXPECT_EQ(item("connectionIndicator")->property("color").value<QColor>(),
        GlobalValues::CurrentTheme->FailColor());
    EXPECT_EQ(item("titleBar")->property("color").value<QColor>(), GlobalValues::CurrentTheme->NavColor());
    // Status 1 is Image.Ready in Qt Quick.
    EXPECT_TRUE(item("logo")->property("status").toInt() == 1) << "the wordmark loads";
}

TEST_F(ShellTest, BasicModeOffersConnectEvaluateAndSettings)
{
    start();
    const QStringList basic { "Connect", "Evaluate", "Settings" };
    EXPECT_EQ(menuEntries(), basic);
    EXPECT_EQ(menuOnScreen(), basic);
}

TEST_F(ShellTest, AdvancedModeOffersConfigureSecond)
{
    SettingsViewModel::Instance().setAdvancedConfig(true);
    start();
    const QStringList advanced { "Connect", "Configure", "Evaluate", "Settings" };
    EXPECT_EQ(menuEntries(), advanced);
    EXPECT_EQ(menuOnScreen(), advanced);
}

TEST_F(ShellTest, TheMenuIsRebuiltEachTime)
{
    start();
    Pages::MasterPage &menu = *app->MainPage().masterPage();
    // Called twice on purpose: a menu that appended instead of rebuilding would list its entries
    // double.
    menu.ShowAdvancedMenu(true);
    menu.ShowAdvancedMenu(true);
    EXPECT_EQ(menuEntries(), QStringList({ "Connect", "Configure", "Evaluate", "Settings" }));
    menu.ShowAdvancedMenu(false);
    EXPECT_EQ(menuEntries(), QStringList({ "Connect", "Evaluate", "Settings" }));
    // The model changes at once, the rows on screen only with the next layout.
    ASSERT_TRUE(WaitForLayout(app->Window()));
    EXPECT_EQ(menuOnScreen(), QStringList({ "Connect", "Evaluate", "Settings" }));
}

TEST_F(ShellTest, ClickingAnEntryOpensItsPageBesideTheMenu)
{
    SettingsViewModel::Instance().setAdvancedConfig(true);
    start();
    // "Connect" comes last because its page is already open after start(); in this order each
    // click leads to a different page. The text column shows that the page has real content, not
    // just the right name.
    const struct {
        const char *entry;
        const char *page;
        const char *text;
    } choices[] = {
        { "Evaluate", "DiagnosticsPage", "Download Data" },
        { "Configure", "ConfigurePage", "Current Config" },
        { "Settings", "SettingsPage", "Request Support" },
        { "Connect", "ConnectPage", "Search For Devices" },
    };
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.entry);
        Click(item(QStringLiteral("menuEntry_") + choice.entry));
        waitForPageChange();
        QQuickItem *page = currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), choice.page);
        QStringList texts;
        // An object without a text property yields an empty string, which does no harm to the
        // search.
        for (QObject *child : Descendants(page))
            texts << child->property("text").toString();
        EXPECT_TRUE(texts.contains(choice.text)) << texts.join('|').toStdString();
        EXPECT_TRUE(item("masterPage")->isVisible()) << "the menu stays beside the page";
    }
}

TEST_F(ShellTest, EverySelectionBuildsANewPage)
{
    start();
    const QList<QObject *> entries = app->MainPage().masterPage()->ListView();
    QObject *connect = entries[0];
    QObject *evaluate = entries[1];
    // QPointer turns null when the page is destroyed, which is how the loop sees that the former
    // page is really gone.
    QPointer<QQuickItem> previous = currentPage();
    for (QObject *entry : { evaluate, connect, evaluate }) {
        app->MainPage().OnItemSelected(entry);
        waitForPageChange();
        // Destruction can come later than the end of the transition, so it is waited for, and
        // before the pointer moves on to the new page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return previous.isNull(); })) << "the former page is dropped";
        previous = currentPage();
        EXPECT_EQ(previous->objectName(), entry == evaluate ? "DiagnosticsPage" : "ConnectPage");
    }
}

TEST_F(ShellTest, ASelectionThatIsNoMenuEntryChangesNothing)
{
    start();
    QQuickItem *page = currentPage();
    QObject stranger;
    app->MainPage().OnItemSelected(&stranger);
    app->MainPage().OnItemSelected(nullptr);
    waitForPageChange();
    // Compares the pointer, not the name: a rebuilt page of the same kind would fail here.
    EXPECT_EQ(currentPage(), page);
}

// Writes the shell in each theme to the build folder, to be looked at.
TEST_F(ShellTest, ScreenshotsInEveryTheme)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    for (const QString &theme : SettingsViewModel::Instance().AvailableThemes()) {
        SCOPED_TRACE(theme.toStdString());
        SettingsViewModel::Instance().setSelectedTheme(theme);
        start();
        Toast::ShowToast("success", "Shown in the " + theme + " theme");
        // Without this the picture could catch the toast halfway through its animation.
        ASSERT_TRUE(WaitForSettledPopups(app->Window()));
        const QImage shot = app->Window()->grabWindow();
        ASSERT_FALSE(shot.isNull());
        // Samples a point 10 pixels from the right edge at half height, where the bare page
        // background is expected.
        EXPECT_EQ(shot.pixelColor(shot.width() - 10, shot.height() / 2),
            GlobalValues::CurrentTheme->BackgroundColor());
        // "High Contrast" becomes shell-high-contrast.png.
        const QString path = folder + "/shell-" + QString(theme).replace(' ', '-').toLower() + ".png";
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        // Ends this window before the next pass starts the shell in another theme.
        app.reset();
    }
}

} // namespace
