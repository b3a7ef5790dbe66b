// The connect page in the application's window with the real dialog host, in the simulated Bluetooth
// world: the real BlueZ client against the mock BlueZ on a private bus, as an engineer meets it on a
// Linux desktop.

#include "VisitWindow.h"
#include "link/GlobalEvent.h"
#include "link/SimulatedWorld.h"
#include "link/platform/BluetoothLinux.h"
#include "screens/RobotAction.h"
#include "screens/SettingsViewModel.h"
#include "support/Await.h"
#include "support/FakeFileHandling.h"

using namespace ScreensTest;
using VisitWindow::RecordingDialogHost;

namespace {

// Puts the application on top of three registered services, with a recording dialog host in place
// of a person. A test scripts its robots with addRobot, reaches one with searchAndConnect and
// waits for the finished read with waitForCard. The registered services are the fixture's own
// shared members, so a test can still ask them directly while the application uses them.
class ConnectPageBluez : public OneWorldPerProgram {
protected:
    void SetUp() override
    {
        // User files, services and theme are settled before the App is built, so whatever it looks
        // up during construction or start is this test's and not left from an earlier run.
        RemoveUserFiles();
        ServiceRegistry::Register<IBluetooth>(bluetooth);
        ServiceRegistry::Register<IDialogs>(dialogs);
        ServiceRegistry::Register<IFileHandling>(files);
        SettingsViewModel::Instance().setSelectedTheme("Default");
        app = std::make_unique<App>();
        // The host can only be attached once the App has made its window, and it must be attached
        // before OnStart so that a dialog raised during start finds its window.
        dialogs->Attach(app->Window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
        Await(app->OnStart());
        window.emplace(*app);
        listUpdates = GlobalEvent::DeviceListUpdated.add(
            [this](QObject *, const DeviceListUpdatedEventArgs &) { ++updates; });
    }
    void TearDown() override
    {
        // The event is global and outlives the fixture, while the handler writes to a member
        // through the captured this. Left subscribed, it would count into a destroyed object at
        // the next search.
        GlobalEvent::DeviceListUpdated.remove(listUpdates);
        // The helper was built on the App and goes before it. The deferred deletes are then run at
        // once, while the services are still registered and the warning catcher still listens, so
        // a warning from a late destructor fails the test too.
        window.reset();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bluetooth->StopDeviceWatcher();
        bluetooth->ClosePort();
        ServiceRegistry::Unregister<IFileHandling>();
        ServiceRegistry::Unregister<IDialogs>();
        ServiceRegistry::Unregister<IBluetooth>();
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    }

    static QString addRobot(const QString &name, const QVariantMap &behaviour = {})
    {
        // The counter is static, so no two robots of one program run share an address: the first
        // ends in 01, the tenth in 10. The two-digit form holds up to 99.
        QString address = QStringLiteral("00:11:22:33:55:%1").arg(++robots, 2, 10, QLatin1Char('0'));
        SimulatedWorld::Script(QStringLiteral("AddRobot"), { address, name, behaviour });
        return address;
    }
    // The list still shows the last search's robots until the new search reports: wait for its report.
    void searchAndConnect(const QString &name)
    {
        // The count is taken before the click, since a report that came in between would otherwise
        // be missed. Any rise is enough, because one search may report more than once.
        const int before = updates;
        window->click("searchButton");
        ASSERT_TRUE(window->waitFor([&] { return updates > before; }));
        const QString cell = "deviceListCell_" + name;
        // A failed ASSERT leaves only this helper and not the test that called it. Callers
        // therefore follow it with an ASSERT of their own on what the connection should bring.
        ASSERT_NE(WaitForShown(window->page(), cell), nullptr) << LogLines().join('\n').toStdString();
        ScreensTest::Click(Find<QQuickItem>(window->item(cell), "connectButton"));
    }
    bool waitForCard() const
    {
        // The card alone is not enough, as it can show while the robot is still being read. A
        // filled battery text proves that values arrived, and no running action proves that the
        // flow has ended.
        return window->waitFor([&] {
            return window->shows("robotCard") && !window->text("batteryStatus").isEmpty()
                && !RobotAction::Running();
        });
    }
    // The open dialog whose message begins so, if one shows now.
    bool dialogShows(const QString &messageStart) const
    {
        // Looks once and does not wait, so a caller expecting a change wraps it in waitFor.
        // isVisible takes the parents into account: the text of a dialog that still exists but is
        // hidden does not count.
        for (QObject *object : Descendants(window->root()))
            if (auto *message = qobject_cast<QQuickItem *>(object); message
                && message->objectName() == QLatin1String("dialogMessage") && message->isVisible()
                && message->property("text").toString().startsWith(messageStart))
                return true;
        return false;
    }

    static inline int robots = 0;
    WarningCatcher warnings;
    const std::shared_ptr<BluetoothLinux> bluetooth = std::make_shared<BluetoothLinux>();
    const std::shared_ptr<RecordingDialogHost> dialogs = std::make_shared<RecordingDialogHost>();
    const std::shared_ptr<FakeFileHandling> files = std::make_shared<FakeFileHandling>();
    std::unique_ptr<App> app;
    std::optional<VisitWindow::Window> window;
    int updates = 0;
    LinkEvent<DeviceListUpdatedEventArgs>::Subscription listUpdates = 0;
};

TEST_F(ConnectPageBluez, TheCardsXEndsTheLinkAndTheRobotConnectsAgain)
{
    addRobot(QStringLiteral("WEXA 3001"));
    searchAndConnect(QStringLiteral("WEXA 3001"));
    ASSERT_TRUE(waitForCard()) << LogLines().join('\n').toStdString();
    ASSERT_EQ(world->RunningRobots().size(), 1);

    window->click("disconnectButton");
    ASSERT_TRUE(window->waitFor([&] { return window->shows("searchButton"); }));
    // The page returning to its search button shows only the application's side. The world's list
    // of running robots shows whether the link ended at the other end as well.
    EXPECT_TRUE(window->waitFor([&] { return world->RunningRobots().isEmpty(); }))
        << "the robot's stream ended in BlueZ too";

    // Without this the toast of the first connection would satisfy the check for "Connected!"
    // below.
    dialogs->toasts.clear();
    searchAndConnect(QStringLiteral("WEXA 3001"));
    ASSERT_TRUE(waitForCard()) << LogLines().join('\n').toStdString();
    EXPECT_EQ(window->text("robotName"), "WEXA 3001");
    EXPECT_TRUE(dialogs->toasts.contains("#53A653: Connected!"));
    EXPECT_TRUE(LogLines().filter("Failed to retrieve BT virtual serial port").isEmpty());
}

// BlueZ cancels its request to our agent (the pairing is cancelled or times out): the prompt closes.
TEST_F(ConnectPageBluez, ThePinPromptNamesTheRobotAndClosesWhenBluezCancelsIt)
{
    // The 3000 ms keep the pairing pending well after the prompt is cancelled. That gap lets the
    // test tell a prompt closed by Cancel from one closed by the end of the pairing.
    const QString robot = addRobot(
        QStringLiteral("WEXA 3002"), { { "pairing", "pin:1234" }, { "pairing_timeout_ms", 3000 } });
    searchAndConnect(QStringLiteral("WEXA 3002"));
    ASSERT_NE(window->dialog("Enter the PIN code of WEXA 3002."), nullptr);
    window->render("connect-pin-prompt");

    const QDBusMessage answer = SimulatedWorld::ScriptServing(
        QStringLiteral("AskAgent"), { QStringLiteral("Cancel"), robot, QString() });
    EXPECT_EQ(answer.arguments().value(0).toString(), "");
    // The order of these two checks carries the test: first the prompt is gone, then the connect
    // action must still be running. Only afterwards may the timeout end it with its toast.
    EXPECT_TRUE(window->waitFor([&] { return !dialogShows("Enter the PIN code"); }));
    EXPECT_TRUE(RobotAction::Running()) << "closed by Cancel, before the pairing ended";

    ASSERT_TRUE(window->waitFor([&] { return !RobotAction::Running(); }));
    EXPECT_TRUE(dialogs->toasts.contains("#DC3545: Pairing timed out. Please try again."));
    EXPECT_TRUE(LogLines().join('\n').contains("org.bluez.Error.AuthenticationTimeout"));
    EXPECT_TRUE(window->shows("searchButton"));
}

TEST_F(ConnectPageBluez, WithBluezGoneTheSearchSaysTheServiceIsNotAvailable)
{
    addRobot(QStringLiteral("WEXA 3003"));
    SimulatedWorld::Script(QStringLiteral("StopBluez"), { false });
    // The client has to notice that the service left before the search is clicked, or the search
    // would start as if BlueZ were still there.
    ASSERT_TRUE(window->waitFor([&] { return !bluetooth->IsBluetoothServiceAvailable(); }));
    window->click("searchButton");
    window->answer("The Bluetooth service of this computer is not running.", "dialogCancel");
    EXPECT_TRUE(LogLines().contains("Bluetooth service not available: The Bluetooth service of this computer "
                                    "is not running. Please start it and search again."));
    // The search must stop at the missing service. Going on to an empty result would tell the
    // engineer that the robot is out of range, which is a different problem.
    EXPECT_TRUE(LogLines().filter("no WEXA devices").isEmpty());
    EXPECT_FALSE(dialogShows("WEXA was not found."));

    SimulatedWorld::Script(QStringLiteral("StartBluez"));
    ASSERT_TRUE(window->waitFor([&] { return bluetooth->IsBluetoothServiceAvailable(); }));
    searchAndConnect(QStringLiteral("WEXA 3003"));
    ASSERT_TRUE(waitForCard()) << LogLines().join('\n').toStdString();
}

} // namespace
