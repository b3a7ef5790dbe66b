/*
 * Takes the connect page through its flows: search, connect and read, reload, clear, disconnect,
 * firmware update and failing robots. What the robot answers goes into GlobalValues::Info and
 * GlobalValues::Config, and the card shows it from there, which is why it can outlive a page
 * object. Tests compare up to four witnesses: the page's items, the recorded dialogs, the log and
 * the packets the robot received. RobotAction::Running marks whether a flow is still under way, so
 * most waits end on it. These globals are shared by the whole program, so tests that set them by
 * hand also have to think of the next test.
 */
#include "ConnectPageWorld.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "screens/ConfigViewModel.h"
#include "screens/ConfigurePage.h"
#include "screens/InfoViewModel.h"
#include "screens/SharedObjects.h"
#include "support/Await.h"
#include "support/ScaledTime.h"

#include <QTemporaryDir>

namespace {

using namespace ScreensTest;

// Matched as a whole entry of the dialog record, where the kind comes first, then the title and
// the message. A change of wording in the application has to be made here too.
const QString ClearQuestion
    = "confirm: Clear sensor data: Erase all sensor data on the robot? This cannot be undone.";
const QString ClearDone = "#53A653: Sensor data deleted from the robot.";

class ConnectPageTest : public ConnectPageWorld {
protected:
    Payloads::Read::DeviceConfig robotDevice()
    {
        // Read from the simulated firmware directly and not over the link, so it adds nothing to
        // the request counts and stays independent of what the application believes.
        return robot->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.DeviceConfig(); });
    }
    QString memoryOnRobot()
    {
        // One unit is 4 KB and the first is not counted: a MemorySensor of 1 gives "0 KB / 32 MB",
        // and 5 gives 4 * 5 - 4, which is "16 KB / 32 MB".
        return QStringLiteral("%1 KB / 32 MB").arg(4 * robotDevice().MemorySensor - 4);
    }
    // Connected, with the firmware check's drain running: the card shows, its buttons are live.
    void startConnecting()
    {
        bluetooth->found = { Robot("WEXA-12", false) };
        click("searchButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic()->ViewModel()->BtDevices()->rowCount() == 1; }));
        // Goes through the model's handler with row 0 and needs no laid-out row. The search above
        // must have left exactly this one robot in the list.
        logic()->ViewModel()->BtDevices()->ConnectButtonClicked(0, "WEXA-12");
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic()->ViewModel()->IsConnected(); }));
        // The point of this helper is to return in the middle of the flow. If the flow were
        // already over, the tests built on it would interrupt nothing.
        ASSERT_TRUE(RobotAction::Running());
    }
    void connectWithFaults(RobotFaults faults)
    {
        // The faults are part of the options the robot is built with, so they hold from its first
        // packet. connectTo also returns when the connect fails, which is what these robots lead
        // to.
        RobotOptions options;
        options.Faults = std::move(faults);
        start(options);
        connectTo("WEXA-12");
    }
    // The end of a read that failed all its tries: the link is closed, the user told, the list back.
    void expectDisconnectedAfterThreeTries()
    {
        // The log line is written once for each try, so its count shows that the flow neither gave
        // up early nor went on after the last one.
        EXPECT_EQ(LogLines().filter("Requesting device configuration from robot.").size(),
            Pages::ConnectPage::ReadTries);
        EXPECT_TRUE(LogLines().contains(
            "Failed to retrieve configuration. Robot is not responding, closing connection."));
        // Compares the whole list: one message for all tries together, not one for each, and no
        // "Connected!" beside it.
        EXPECT_EQ(robot->dialogs->toasts(),
            QStringList({ "#DC3545: The Robot is not responding. Please reconnect." }));
        EXPECT_TRUE(bluetooth->calls.contains("ClosePort"));
        EXPECT_FALSE(GlobalValues::IsConnected);
        EXPECT_EQ(robot->dialogs->openBusyDialogs, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shows("searchButton") && !shows("robotPanel"); }));
    }
};

TEST_F(ConnectPageTest, SearchListsOnlyWexaRobotsAndOnlyPairedOnesOfferUnpairing)
{
    start();
    render("connect-search");
    // Two of the five pass. "WEXA" has nothing after the prefix, "wexa-12" differs in case and
    // "MyWEXA" does not begin with it, which leaves WEXA-12 and WEXA-7, one paired and one not.
    bluetooth->found = { Robot("WEXA-12", true), Robot("WEXA", true), Robot("wexa-12", false),
        Robot("MyWEXA", false), Robot("WEXA-7", false) };
    click("searchButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic()->ViewModel()->IsSearching(); }));
    ASSERT_EQ(logic()->ViewModel()->BtDevices()->rowCount(), 2);
    ASSERT_TRUE(WaitForLayout(app->Window()));
    EXPECT_TRUE(Find<QQuickItem>(item("deviceListCell_WEXA-12"), "unpairButton")->isVisible());
    EXPECT_FALSE(Find<QQuickItem>(item("deviceListCell_WEXA-7"), "unpairButton")->isVisible());
    EXPECT_TRUE(LogLines().contains("Device found the following WEXA robots:\t\tWEXA-12"));
    EXPECT_TRUE(robot->dialogs->alerts().isEmpty());
    render("connect-list");

    Click(Find<QQuickItem>(item("deviceListCell_WEXA-12"), "unpairButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bluetooth->calls.contains("RemoveDevice WEXA-12"); }));
    EXPECT_TRUE(robot->dialogs->shown.contains("busy: Unpairing..."));
}

TEST_F(ConnectPageTest, ASearchFindingNoWexaEndsWithTheAlertAndAnEmptyList)
{
    start();
    // Devices are found here, but none passes the name filter. The alert must therefore depend on
    // the filtered list and not on whether the search returned anything.
    bluetooth->found = { Robot("WEXA", false), Robot("MyWEXA", false) };
    click("searchButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !robot->dialogs->alerts().isEmpty(); }));
    EXPECT_EQ(robot->dialogs->alerts(),
        QStringList(
            { "No WEXA found: WEXA was not found. Please make sure robot is powered on and in range of "
              "computer." }));
    EXPECT_TRUE(LogLines().contains("Device found no WEXA devices on this enumeration."));
    EXPECT_EQ(logic()->ViewModel()->BtDevices()->rowCount(), 0);
    EXPECT_TRUE(item("searchButton")->isEnabled());
}

TEST_F(ConnectPageTest, ConnectReadsTheRobotReloadClearAndDisconnect)
{
    start();
    connectTo("WEXA-12");
    ASSERT_TRUE(shows("robotCard"));
    EXPECT_FALSE(shows("searchButton"));
    // Only the first two are compared, and in order: the connecting dialog gives way to the
    // reading one. The count below shows that neither was left open.
    EXPECT_EQ(robot->dialogs->shown.filter("busy: ").mid(0, 2),
        QStringList({ "busy: Connecting...", "busy: Reading from WEXA..." }));
    EXPECT_EQ(robot->dialogs->openBusyDialogs, 0);
    EXPECT_EQ(text("robotName"), "WEXA-12");
    EXPECT_EQ(
        text("hardwareVersion"), Payloads::Read::DeviceConfig::VersionText(robotDevice().HWVersion_int));
    EXPECT_EQ(text("firmwareVersion"), "v0.93");
    EXPECT_EQ(text("memoryStatus"), memoryOnRobot());
    // (15200 - 12000) / (17000 - 12000) is 3200 / 5000, or 64%.
    EXPECT_EQ(text("batteryStatus"), "64%") << "15200 between 12000 and 17000";
    // The settings hold the version as a plain number: 93 is what the card shows as v0.93.
    EXPECT_EQ(SettingsViewModel::Instance().Last_Connnected_Robot_Version(), 93);
    ASSERT_NE(GlobalValues::Config, nullptr);
    const QStringList log = LogLines();
    const QStringList expectedOrder { "Connected to WEXA-12", "Requesting device configuration from robot.",
        "Flushed 0 bytes", "Received operating configuration from robot." };
    // Each search starts where the previous line was found, so the lines must come in this order,
    // while others may stand between them.
    qsizetype at = 0;
    for (const QString &line : expectedOrder) {
        at = log.indexOf(line, at);
        EXPECT_GE(at, 0) << line.toStdString();
    }
    EXPECT_EQ(log.filter("Device Info received: ").size(), 1);
    EXPECT_TRUE(log.join('\n').contains(" Battery level: 64%"));
    render("connect-card");

    const int readsBefore = requestsOf(MessageType::Device_Config);
    click("reloadButton");
    // Seeing the request arrive proves that the reload has begun. Only then does the wait for no
    // running action mean its end and not the moment before its start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf(MessageType::Device_Config) == readsBefore + 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }));

    const QString memoryBefore = text("memoryStatus");
    // Answers are queued before the click, because the question takes its answer from this queue
    // when it is asked.
    robot->dialogs->confirmAnswers.enqueue(true);
    click("clearButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 15000));
    EXPECT_TRUE(robot->dialogs->shown.contains(ClearQuestion));
    EXPECT_TRUE(robot->dialogs->shown.contains("busy: Deleting Sensor Data..."));
    EXPECT_TRUE(robot->dialogs->toasts().contains(ClearDone));
    EXPECT_TRUE(LogLines().contains("Sensor data deleted from the robot."));
    // Two checks are needed: the text must differ from before, so that something was erased, and
    // must equal the robot's own value, so that the card was read again and not merely emptied.
    EXPECT_NE(text("memoryStatus"), memoryBefore);
    EXPECT_EQ(text("memoryStatus"), memoryOnRobot()) << "the memory use after the erase";

    click("disconnectButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("searchButton"); }));
    EXPECT_FALSE(shows("robotPanel"));
    EXPECT_FALSE(GlobalValues::IsConnected);
    EXPECT_TRUE(LogLines().contains("Disconnecting from device."));
}

// "Clear" erases the robot's whole sensor memory: it asks first, and once asked the erase and the
// re-read of the memory use go to their end, also when the engineer leaves the page meanwhile.
TEST_F(ConnectPageTest, ClearAsksFirstAndReadsTheMemoryAgainAlsoAfterThePageIsLeft)
{
    start();
    connectTo("WEXA-12");
    const QString memoryBefore = text("memoryStatus");
    const int readsBefore = requestsOf(MessageType::Device_Config);

    click("clearButton"); // "Cancel"
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }));
    // With no answer queued the question counts as declined. The whole list is compared, so one
    // click asks exactly once.
    EXPECT_EQ(robot->dialogs->shown.filter("confirm: "), QStringList { ClearQuestion });
    EXPECT_FALSE(robot->dialogs->shown.contains("busy: Deleting Sensor Data..."));
    EXPECT_TRUE(LogLines().contains("User kept the sensor data on the robot."));
    EXPECT_EQ(text("memoryStatus"), memoryBefore);
    EXPECT_EQ(memoryOnRobot(), memoryBefore) << "nothing erased";

    robot->dialogs->confirmAnswers.enqueue(true);
    click("clearButton");
    // The toast comes after the erase but before the memory has been read again, so leaving the
    // page now falls between the two steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return robot->dialogs->toasts().contains(ClearDone); }, 15000));
    app->MainPage().Show("SettingsPage");
    // Destroys the old page object now. Without this it could live on and finish the flow itself,
    // and the test would prove nothing about a page that is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 15000));
    EXPECT_EQ(requestsOf(MessageType::Device_Config), readsBefore + 1) << "read again after the erase";
    // No connect page exists at this moment, so the value is checked where the flow stored it. The
    // page opened next must show the same one.
    EXPECT_EQ(GlobalValues::Info->Memory(), memoryOnRobot());
    EXPECT_NE(memoryOnRobot(), memoryBefore);
    EXPECT_EQ(robot->dialogs->openBusyDialogs, 0);

    app->MainPage().Show("ConnectPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("robotCard"); }));
    EXPECT_EQ(text("memoryStatus"), memoryOnRobot());
}

// A robot whose mode has no name (battery low) connects; its mode reads as it reported it.
TEST_F(ConnectPageTest, ARobotInAModeWithoutANameConnects)
{
    RobotOptions options;
    options.Mode = OperatingMode::BATTERY_LOW;
    start(options);
    connectTo("WEXA-12");
    EXPECT_TRUE(shows("informationGrid"));
    EXPECT_TRUE(robot->dialogs->toasts().isEmpty());
    // A single request means that the unnamed mode was taken as a valid answer and did not cause
    // another try.
    EXPECT_EQ(LogLines().filter("Requesting device configuration from robot.").size(), 1);
    EXPECT_TRUE(GlobalValues::IsConnected);
    ASSERT_NE(GlobalValues::Config, nullptr);
    // The text is built from the mode's number, while the configuration below must keep the mode
    // itself unchanged.
    EXPECT_EQ(GlobalValues::Config->SelectedItem(), "Mode 7 (no name)");
    EXPECT_EQ(
        GlobalValues::Config->NewOptConfig()->OptConfig()->OperationModeCurrent, OperatingMode::BATTERY_LOW);
}

// The configure page opened while the connect flow still reads the robot: the flow puts a new
// configuration model in place, and the page goes on with that one, every button included.
TEST_F(ConnectPageTest, AConfigurePageBuiltDuringTheConnectFlowWorksOnTheModelThatFollows)
{
    start();
    startConnecting();
    app->MainPage().Show("ConfigurePage");
    // The current page can be null while one page replaces another, hence the check before its
    // name is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && page()->objectName() == "ConfigurePage"; }));
    auto *configure = qobject_cast<Pages::ConfigurePage *>(app->MainPage().CurrentPage());
    ASSERT_NE(configure, nullptr);
    // Kept for comparison only. The flow replaces this model and the old one may be deleted, so
    // the pointer must not be followed after the wait.
    const ConfigViewModel *before = configure->ViewModel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 30000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(GlobalValues::Config, before);
    EXPECT_EQ(configure->ViewModel(), GlobalValues::Config);
    // Asks the firmware each time it is called, so it gives the value before the upload and again
    // after it. The robot keeps milliseconds and the page shows seconds: 12000 becomes "12".
    const auto timeout = [&] {
        return QString::number(
            robot->robot.WithFirmware([](RobotFirmware &f) { return f.OperatingConfig().Timeout; }) / 1000);
    };
    EXPECT_EQ(text("currentValue7"), timeout()) << "the robot's configuration, as the connect flow read it";

    // Typed before the first button, since the upload further down the list has to carry it to the
    // robot. The checks after the loop look for 12 in the firmware, on the page and in the model.
    item("newValue7")->setProperty("text", "12");
    for (const char *button : { "resetConfigButton", "loadConfigButton", "saveConfigButton",
             "readConfigButton", "uploadConfigButton", "defaultConfigButton" }) {
        SCOPED_TRACE(button);
        click(button);
        // Both conditions are needed before the next click: a handler may still run after its
        // dialog has closed, and the next button would then meet an unfinished action.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return configure->HandlersRunning() == 0 && robot->dialogs->openBusyDialogs == 0; },
            30000));
    }
    EXPECT_TRUE(robot->dialogs->toasts().contains("#53A653: Configuration updated"));
    EXPECT_EQ(timeout(), "12");
    EXPECT_EQ(text("currentValue7"), "12");
    EXPECT_EQ(GlobalValues::Config->OldOptConfig()->Timeout(), 12);
}

// A robot's name is its own: markup in it stays text, a line feed in it neither breaks the screen
// nor starts a forged entry of the application log.
TEST_F(ConnectPageTest, ARobotsNameIsShownAndLoggedAsPlainEscapedText)
{
    start();
    // After the line feed the name imitates a log entry, with a day, a tab and a message the
    // application itself could write. The expected text has a backslash and a letter in place of
    // each control character.
    const QString name = "WEXA <img src=\"http://127.0.0.1:9/x.png\"><b>7</b>\nMonday\tUser changed "
                         "configuration level to Advanced";
    const QString escaped = "WEXA <img src=\"http://127.0.0.1:9/x.png\"><b>7</b>\\nMonday\\tUser changed "
                            "configuration level to Advanced";
    bluetooth->found = { Robot(name, true) };
    click("searchButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic()->ViewModel()->BtDevices()->rowCount() == 1; }));
    // The cell's object name keeps the raw name, so it is looked up with that; only the text shown
    // is escaped.
    auto *shownName = Find<QQuickItem>(item("deviceListCell_" + name), "deviceName");
    ASSERT_NE(shownName, nullptr);
    EXPECT_EQ(shownName->property("text").toString(), escaped);
    // Escaping covers the control characters and leaves the markup as it is. It is the plain text
    // format that stops the tags from being rendered and the image from being fetched.
    EXPECT_EQ(shownName->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(shownName->property("lineCount").toInt(), 1);

    Click(Find<QQuickItem>(item("deviceListCell_" + name), "connectButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 30000));
    ASSERT_TRUE(shows("robotCard"));
    EXPECT_EQ(text("robotName"), escaped);
    EXPECT_EQ(item("robotName")->property("lineCount").toInt(), 1);
    EXPECT_EQ(item("robotName")->property("textFormat").toInt(), Qt::PlainText);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains("Connected to " + escaped));
    EXPECT_TRUE(log.join('\n').contains("\t\t" + escaped + "\n")) << "the search's line";
    EXPECT_FALSE(log.contains("User changed configuration level to Advanced")) << "no forged entry";
    // The bytes of the file are checked as well, since a line break that survived would show here
    // however the lines are split up elsewhere.
    QFile file(Logging::LogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("\nMonday"));
}

// The badge is 150 wide; a theme whose font needs more widens it rather than clip "Connected".
TEST_F(ConnectPageTest, TheConnectedBadgeHoldsItsWholeLabelInEveryTheme)
{
    start();
    for (const QString &theme : SettingsViewModel::Instance().AvailableThemes()) {
        SCOPED_TRACE(theme.toStdString());
        // The old application goes before the theme changes and before its successor is built, so
        // two of them never exist side by side.
        app.reset();
        SettingsViewModel::Instance().setSelectedTheme(theme);
        app = std::make_unique<App>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
        // A page built while a robot is connected opens on its card.
        GlobalValues::IsConnected = true;
        app->MainPage().Show("ConnectPage");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows("robotCard"); }));
        ASSERT_TRUE(WaitForLayout(app->Window()));
        QQuickItem *badge = item("connectedBadge");
        const auto *label = Find<QQuickItem>(badge, "connectedLabel");
        // Where the text really ends, in the badge's own coordinates. In a badge 150 wide, text
        // ending at 140 leaves 10 and passes, while text ending at 146 leaves 4 and fails.
        const qreal textEnd
            = label->mapToItem(badge, QPointF(label->property("contentWidth").toReal(), 0)).x();
        EXPECT_GE(badge->width() - textEnd, 6) << "the text keeps clear of the badge's right edge";
        EXPECT_EQ(badge->height(), 50);
        // Only the default theme is held to the exact width; the others may grow beyond it.
        if (theme == "Default") {
            EXPECT_EQ(badge->width(), 150);
        }
        if (theme == "Dark")
            render("connect-card-dark");
        // No robot is connected here and the flag was set by hand, so it is taken back before the
        // next theme and the next test.
        GlobalValues::IsConnected = false;
    }
}

TEST_F(ConnectPageTest, AClickDuringTheFirmwareCheckPutsNothingOnTheLine)
{
    start();
    startConnecting();
    // The handlers are called directly, so their own refusal is tested and not merely a button
    // that happens to be disabled.
    logic()->OnUpdateClick();
    logic()->DeleteLogData();
    logic()->ViewModel()->BtDevices()->ConnectButtonClicked(0, "WEXA-12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 30000));
    // The refused clicks left nothing waiting: a request of another type, which takes the line after
    // anything already queued for it, is the last to reach the robot.
    const QByteArray last = DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config);
    ASSERT_FALSE(Await(BluetoothCommunication::SendPacketAndWaitForReply(last)).isEmpty());
    // The one request of each type belongs to the connect flow itself. A second would come from
    // one of the refused clicks.
    EXPECT_EQ(requestsOf(MessageType::Device_Config), 1);
    EXPECT_EQ(requestsOf(MessageType::Sensor_Data), 1);
    EXPECT_EQ(bluetooth->calls.filter("ConnectToDevice").size(), 1);
}

// The other pages rely on what the connect flow reads (the update mode, the firmware version that
// picks the log layout, the operating configuration): leaving the page does not cut it short.
TEST_F(ConnectPageTest, LeavingThePageDuringTheFirmwareCheckStillReadsTheRobot)
{
    start();
    // Differs from the robot's own 93, so finding 93 at the end proves that this flow read the
    // version after the page was left.
    SettingsViewModel::Instance().setLast_Connnected_Robot_Version(105);
    startConnecting();
    app->MainPage().Show("SettingsPage");
    // The page object is gone for good while its flow goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 30000));
    EXPECT_EQ(requestsOf(MessageType::Device_Config), 1);
    EXPECT_EQ(requestsOf(MessageType::Sensor_Data), 1);
    EXPECT_GE(requestsOf(MessageType::Operating_Config), 1);
    EXPECT_TRUE(LogLines().contains("Received operating configuration from robot."));
    EXPECT_EQ(SettingsViewModel::Instance().Last_Connnected_Robot_Version(), 93);
    EXPECT_TRUE(GlobalValues::IsConnected);
    EXPECT_FALSE(GlobalValues::firmwareUpdate);
    EXPECT_EQ(robot->dialogs->openBusyDialogs, 0);
    EXPECT_TRUE(robot->dialogs->toasts().isEmpty());

    // A new page object that has read nothing itself: it must fill its card from what the flow
    // stored.
    app->MainPage().Show("ConnectPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("robotCard"); }));
    EXPECT_TRUE(shows("informationGrid"));
    EXPECT_EQ(text("firmwareVersion"), "v0.93");
    EXPECT_EQ(text("memoryStatus"), memoryOnRobot());
}

// The "x" while the firmware check runs: the engineer chose to leave, no read and no complaint follow.
TEST_F(ConnectPageTest, DisconnectingDuringTheFirmwareCheckEndsTheFlowQuietly)
{
    start();
    startConnecting();
    click("disconnectButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 30000));
    // The click arrives while the line is still being drained, before the first device request, so
    // the count must stay at zero and not merely stop growing.
    EXPECT_EQ(requestsOf(MessageType::Device_Config), 0);
    EXPECT_TRUE(LogLines().filter("Requesting device configuration from robot.").isEmpty());
    EXPECT_TRUE(robot->dialogs->toasts().isEmpty());
    EXPECT_EQ(robot->dialogs->openBusyDialogs, 0);
    EXPECT_FALSE(GlobalValues::IsConnected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows("searchButton"); }));
}

TEST_F(ConnectPageTest, SelectingConnectTwiceThenConnectingRunsOneFlow)
{
    start();
    // Each selection may build a new page and leave the old one waiting for deletion. A page that
    // stayed subscribed to the global event would start a second flow, which the counts of one
    // below would reveal.
    app->MainPage().Show("ConnectPage");
    app->MainPage().Show("ConnectPage");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    GlobalEvent::FireConnectToDeviceHandler(nullptr, { Robot("WEXA-12", true) });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 30000));
    EXPECT_EQ(robot->dialogs->shown.filter("busy: Connecting...").size(), 1);
    EXPECT_EQ(bluetooth->calls.filter("ConnectToDevice").size(), 1);
    EXPECT_EQ(bluetooth->calls.filter("StopDeviceWatcher").size(), 1);
}

TEST_F(ConnectPageTest, AFailedConnectionLeavesTheListWithTheWatcherStopped)
{
    start();
    // The connect returns without an error and without the connected event. The flow has to take
    // that as a failure, close its dialog and leave the list usable.
    bluetooth->connects = false;
    GlobalEvent::FireConnectToDeviceHandler(nullptr, { Robot("WEXA-12", true) });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }));
    EXPECT_TRUE(shows("searchButton"));
    EXPECT_FALSE(logic()->ViewModel()->IsSearching());
    EXPECT_TRUE(bluetooth->calls.contains("StopDeviceWatcher"));
    EXPECT_EQ(robot->dialogs->openBusyDialogs, 0);
}

TEST_F(ConnectPageTest, AnErrorEscapingTheConnectIsLoggedShownAndClosesTheBusyDialog)
{
    start();
    bluetooth->connectError = "The radio went away.";
    GlobalEvent::FireConnectToDeviceHandler(nullptr, { Robot("WEXA-12", true) });
    // Waits for the message, then checks the rest without waiting again: by the time the user
    // reads the error, the busy dialog has closed and the action is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !robot->dialogs->toasts().isEmpty(); }));
    EXPECT_EQ(robot->dialogs->toasts(), QStringList({ "#DC3545: The radio went away." }));
    EXPECT_TRUE(LogLines().join('\n').contains("The radio went away."));
    EXPECT_TRUE(robot->dialogs->shown.contains("busy: Connecting..."));
    EXPECT_EQ(robot->dialogs->openBusyDialogs, 0);
    EXPECT_FALSE(RobotAction::Running());
    EXPECT_TRUE(shows("searchButton"));
}

TEST_F(ConnectPageTest, ASilentRobotIsTriedThreeTimesThenDisconnected)
{
    // A named local, so it stays in force until the test ends. It comes before the robot is built,
    // so the connect and all its tries run under it.
    const ScaledTime quick(0.1);
    connectWithFaults({ .Silent = true });
    // The device configuration is asked for first. Without an answer to it, a try ends before the
    // sensor request is sent.
    EXPECT_EQ(requestsOf(MessageType::Sensor_Data), 0);
    expectDisconnectedAfterThreeTries();
}

TEST_F(ConnectPageTest, ARobotThatNeverAnswersTheSensorRequestIsDisconnected)
{
    const ScaledTime quick(0.1);
    connectWithFaults({ .NoSensorAnswers = true });
    // The two counts differ because the device request is answered at once, giving one for each
    // try, while the unanswered sensor request is repeated within each. With 3 tries of 4 sends,
    // say, that would make 3 and 12.
    EXPECT_EQ(requestsOf(MessageType::Device_Config), Pages::ConnectPage::ReadTries);
    EXPECT_EQ(requestsOf(MessageType::Sensor_Data), Pages::ConnectPage::ReadTries * GlobalValues::MaxRetries)
        << "each try sends the sensor request through all its retries";
    EXPECT_EQ(LogLines().filter("Device Info received: ").size(), 0);
    EXPECT_FALSE(GlobalValues::Info->DeviceInfo()) << "an answered device configuration alone is no read";
    // The operating configuration comes after the sensor answer, so the flow never gets that far.
    EXPECT_EQ(requestsOf(MessageType::Operating_Config), 0);
    expectDisconnectedAfterThreeTries();
}

TEST_F(ConnectPageTest, ARobotInFirmwareUpdateModeShowsTheNoticeAndTakesTheUpload)
{
    RobotOptions options;
    // It calls for a transfer more often than a drain's read waits: the drain ends at its bound.
    options.ReadyIntervalMilliseconds = 900;
    start(options);
    // The robot must be in update mode before the page meets it. The line is opened here just for
    // that and closed again, as the page's connect opens it anew.
    robot->link->OpenSerialPort(robot->robot.PortPath());
    ASSERT_TRUE(robot->EnterFirmwareUpdateMode());
    robot->link->ClosePort();
    // A version remembered from an earlier robot. It must not appear as this one's, since in
    // update mode the device is not read.
    SettingsViewModel::Instance().setLast_Connnected_Robot_Version(105);
    // Builds the page again after the port was used behind its back and the settings were changed.
    app->MainPage().Show("ConnectPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("searchButton"); }));
    connectTo("WEXA-12");
    EXPECT_TRUE(LogLines().contains("Unit is in firmware update mode"));
    EXPECT_EQ(requestsOf(MessageType::Device_Config), 0) << "no device read in update mode";
    ASSERT_TRUE(shows("updateNotice"));
    EXPECT_FALSE(shows("informationGrid"));
    EXPECT_EQ(text("robotVersion"), "Current Robot Version: unknown")
        << "the version in the settings is another robot's";
    render("connect-update-mode");

    QTemporaryDir folder;
    const QString firmware = folder.filePath("wexa-0.94.bin");
    QFile file(firmware);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, '\x5A'));
    // Closed before the upload so that all 3000 bytes are on disk when the application reads the
    // file. The folder removes itself at the end of the test.
    file.close();
    // Queued before the click: the open dialog takes this path as the engineer's choice.
    files->desktop->openAnswers.enqueue(firmware);
    click("updateFirmwareButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 60000));
    // Checks on the robot's side that the transfer finished and kept the file name without its
    // folder. The receiver is tested first because it may not exist.
    EXPECT_TRUE(robot->robot.WithFirmware([](RobotFirmware &robotFirmware) {
        return robotFirmware.Receiver() && robotFirmware.Receiver()->Finished()
            && robotFirmware.Receiver()->FileName() == "wexa-0.94.bin";
    }));
    EXPECT_TRUE(robot->dialogs->toasts().contains("#53A653: Firmware upload successful!"));
    EXPECT_TRUE(LogLines().contains("Firmware upload successful!"));
    EXPECT_FALSE(GlobalValues::firmwareUpdate);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows("informationGrid") && !shows("updateNotice"); }));
}

// The card shows what was read from the robot it stands for: a robot found in firmware-update mode
// shows its own version when it was read before in this run, and nothing read from another robot.
TEST_F(ConnectPageTest, ARobotInFirmwareUpdateModeNeverShowsTheValuesOfAnotherRobot)
{
    RobotOptions options;
    options.ReadyIntervalMilliseconds = 900;
    start(options);
    // A normal connection first, so that the run holds real values of WEXA-12 that could wrongly
    // turn up later.
    connectTo("WEXA-12");
    ASSERT_EQ(text("firmwareVersion"), "v0.93");
    const QString memory = text("memoryStatus");
    click("disconnectButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("searchButton"); }));
    robot->link->OpenSerialPort(robot->robot.PortPath());
    ASSERT_TRUE(robot->EnterFirmwareUpdateMode());
    robot->link->ClosePort();

    // The same name gives the same id as in the first connection, so the version read then may be
    // shown, although nothing is read now.
    connectTo("WEXA-12");
    ASSERT_TRUE(shows("updateNotice"));
    EXPECT_EQ(text("robotVersion"), "Current Robot Version: v0.93") << "read from this robot before";
    click("disconnectButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("searchButton"); }));

    // The same simulated robot answers, but under another name and thus another id. What was read
    // as WEXA-12 no longer applies, so the version is unknown and the fields are empty.
    connectTo("WEXA-34");
    ASSERT_TRUE(shows("updateNotice"));
    EXPECT_EQ(text("robotVersion"), "Current Robot Version: unknown");
    EXPECT_FALSE(GlobalValues::Info->DeviceInfo().has_value());
    for (const char *value : { "hardwareVersion", "firmwareVersion", "memoryStatus", "batteryStatus" })
        EXPECT_EQ(text(value), "") << value;
    // Shows that the memory text was filled in the first connection, so its being empty above
    // means it was cleared and not that it never had a value.
    EXPECT_NE(memory, "");
}

} // namespace
