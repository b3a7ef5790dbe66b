/*
 * Runs the whole link, from search through pairing and connecting to packet exchange, against
 * simulated robots scripted with SimulatedWorld::Script. The world lives for the suite, while each
 * test gets a new BluetoothLinux and new dialogs, put in the ServiceRegistry by SetUp and taken
 * out by TearDown. A test adds a robot, searches until the shared device list offers it, then
 * connects with a request built from that entry. Results come back through GlobalEvent handlers,
 * captured log lines and the toasts kept by the fake dialogs. Signals arrive through the Qt event
 * loop, so tests wait by processing events.
 */
#include "SimulatedWorld.h"
#include "core/ServiceRegistry.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/GlobalEvent.h"
#include "link/GlobalValues.h"
#include "link/IBluetooth.h"
#include "link/platform/BluetoothLinux.h"
#include "support/Await.h"
#include "support/FakeDialogs.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/ScaledTime.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// The real BlueZ client against the mock BlueZ of the simulated world, one world for the whole program.
class BluezWorld : public testing::Test {
protected:
    static void SetUpTestSuite() { world = new SimulatedWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }

    void SetUp() override
    {
        // Registration comes before any search or connection, so code that looks these services up
        // gets this test's objects.
        ServiceRegistry::Register<IBluetooth>(link);
        ServiceRegistry::Register<IDialogs>(dialogs);
        // The retry test expects this number in its log lines, as in "(1/5)".
        GlobalValues::MaxRetries = 5;
        // Both handlers capture this fixture, so their subscriptions are kept and removed in
        // TearDown; a later event would otherwise reach a destroyed object.
        connected
            = GlobalEvent::ConnectedToDevice.add([this](QObject *, const ConnectedToDeviceEventArgs &args) {
                  connectedTo << args.ExternalDevice->Name;
              });
        completed = GlobalEvent::DeviceListSearchCompleted.add(
            [this](QObject *, const DeviceListCompletedEventArgs &) { ++completions; });
        // Without an adaptor no test could mean anything, so a failure here is fatal and the test
        // body is skipped.
        ASSERT_TRUE(Await(link->CheckBtAdaptor()));
    }
    void TearDown() override
    {
        // The watcher and the port are stopped while the handlers and services are still in place,
        // so nothing they trigger finds them gone.
        link->StopDeviceWatcher();
        link->ClosePort();
        GlobalEvent::ConnectedToDevice.remove(connected);
        GlobalEvent::DeviceListSearchCompleted.remove(completed);
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IDialogs>();
    }

    // A robot in range with its own address, so tests never meet each other's robots.
    static QString addRobot(const QString &name, const QVariantMap &behaviour = {})
    {
        // The count is static and carries on across tests. Its decimal digits fill the last two
        // groups: robot 7 gets 00:11:22:33:00:07 and robot 123 gets 00:11:22:33:01:23.
        const int number = ++robots;
        QString address = QStringLiteral("00:11:22:33:%1:%2")
                              .arg(number / 100, 2, 10, QLatin1Char('0'))
                              .arg(number % 100, 2, 10, QLatin1Char('0'));
        SimulatedWorld::Script(QStringLiteral("AddRobot"), { address, name, behaviour });
        // Let the link take in BlueZ's signals of the new robot before the test goes on.
        ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(50));
        return address;
    }
    // Reads the list from the last search, so searchFor must have run first; before that the
    // pointer is null.
    std::shared_ptr<BluetoothDevice> offered(const QString &address) const
    {
        for (const auto &device : *list)
            if (device->DeviceAdress == address)
                return device;
        return nullptr;
    }
    // With wanted set to false it waits for the robot to leave the list instead. The list is
    // looked up afresh on each check, because the link changes it while events are processed.
    bool waitUntilOffered(const QString &address, bool wanted = true)
    {
        return ProcessEventsUntil([&] { return (offered(address) != nullptr) == wanted; });
    }
    // A connect request as the device-list cell builds it: only the name and the identifier.
    static std::shared_ptr<BluetoothDevice> request(const BluetoothDevice &device)
    {
        auto selected = std::make_shared<BluetoothDevice>();
        selected->Name = device.Name;
        selected->Id = device.Id;
        return selected;
    }
    // A paired robot is offered once BlueZ reports it heard: nudged, it is heard again.
    std::shared_ptr<BluetoothDevice> searchFor(const QString &address, bool nudge = false)
    {
        // The search returns while robots may still be arriving; the list is kept because the link
        // goes on filling it.
        list = Await(link->SearchBluetoothDevicesAsync());
        if (nudge)
            SimulatedWorld::Script(QStringLiteral("MoveRobot"), { address, QVariant::fromValue<short>(-45) });
        // A robot that is not offered in time fails the test without ending it, and the null
        // returned lets the caller stop.
        EXPECT_TRUE(waitUntilOffered(address));
        return offered(address);
    }
    bool connectTo(const QString &address, bool nudge = false)
    {
        const auto robot = searchFor(address, nudge);
        if (!robot)
            return false;
        Await(link->ConnectToDevice(request(*robot)));
        // Success is judged by the event, not by the call's return. A name left from an earlier
        // connection would count too, so a test that connects repeatedly clears connectedTo first.
        return !connectedTo.isEmpty();
    }
    static QByteArray readDeviceConfig()
    {
        return Await(BluetoothCommunication::SendPacketAndWaitForReply(
            DataOverhead::WrapDataOverHead(false, MessageType::Device_Config)));
    }

    static inline SimulatedWorld *world = nullptr;
    static inline int robots = 0;
    // Shortens the link's waits for as long as the fixture lives; a test that needs real durations
    // sets its own scale inside its body.
    const ScaledTime shortWaits { 0.01 };
    std::shared_ptr<BluetoothLinux> link = std::make_shared<BluetoothLinux>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<BluetoothDeviceList> list;
    QStringList connectedTo;
    int completions = 0;
    LinkEvent<ConnectedToDeviceEventArgs>::Subscription connected = 0;
    LinkEvent<DeviceListCompletedEventArgs>::Subscription completed = 0;
};

TEST_F(BluezWorld, AdapterIsRecordedInTheFormDeviceIdentifiersCarry)
{
    EXPECT_EQ(GlobalValues::CurrentBtAdaptorAddress, "00:01:02:03:04:05");
}

TEST_F(BluezWorld, SearchOffersWexaRobotsAndNotOthersAndEndsItsFirstEnumeration)
{
    // Paired but out of range, so BlueZ knows the robot without having heard it.
    const QString paired
        = addRobot(QStringLiteral("WEXA paired"), { { "paired", true }, { "in_range", false } });
    const QString headset = addRobot(QStringLiteral("Headset"));
    const QString robot = addRobot(QStringLiteral("WEXA 2001"));
    const auto found = searchFor(robot);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name, "WEXA 2001");
    // The identifier joins the adaptor's address and the robot's with a dash, both in lower case.
    EXPECT_EQ(found->Id, QStringLiteral("Bluetooth#00:01:02:03:04:05-") + robot.toLower());
    EXPECT_LT(found->SignalStrength, 0);
    EXPECT_EQ(offered(headset), nullptr);
    EXPECT_EQ(offered(paired), nullptr) << "a paired robot waits for news of its presence";
    // Exactly one completion is expected, since the handler counts each event.
    EXPECT_TRUE(ProcessEventsUntil([&] { return completions == 1; }));

    // A new signal reading is the news of its presence that a paired robot was waiting for.
    SimulatedWorld::Script(QStringLiteral("MoveRobot"), { paired, QVariant::fromValue<short>(-50) });
    EXPECT_TRUE(waitUntilOffered(paired));
    EXPECT_EQ(offered(headset), nullptr);
}

TEST_F(BluezWorld, RobotOutOfRangeStaysForItsWindowAndLeavesWhenBluezForgetsIt)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2002"));
    ASSERT_TRUE(searchFor(robot));
    // The move gives a fresh reading just before the robot leaves, so its presence window has only
    // begun when the check below runs.
    SimulatedWorld::Script(QStringLiteral("MoveRobot"), { robot, QVariant::fromValue<short>(-40) });
    SimulatedWorld::Script(QStringLiteral("LeaveRange"), { robot });
    QCoreApplication::processEvents();
    // This wait is meant to time out: the robot must still be listed after 300 ms.
    EXPECT_FALSE(ProcessEventsUntil([&] { return !offered(robot); }, std::chrono::milliseconds(300)))
        << "heard moments ago: still present";
    // Being forgotten by BlueZ removes the robot at once, whatever is left of its window.
    SimulatedWorld::Script(QStringLiteral("ForgetRobot"), { robot });
    EXPECT_TRUE(waitUntilOffered(robot, false));
}

TEST_F(BluezWorld, PairingOutcomes)
{
    // The logged text is the ending of the second log line and is compared only where the case
    // connects; refused cases leave it empty.
    const struct {
        const char *what;
        QVariantMap behaviour;
        std::optional<QString> pin; // what the user types; none: the prompt is cancelled
        bool connects;
        QString logged;
    } cases[] = {
        { "accepted", { { "pairing", "accept" } }, std::nullopt, true, " is successfully paired" },
        { "already paired", { { "paired", true } }, std::nullopt, true, " is already paired" },
        { "refused by the robot", { { "pairing", "refuse" } }, std::nullopt, false, "" },
        { "PIN answered", { { "pairing", "pin:1234" } }, QStringLiteral("1234"), true,
            " is successfully paired" },
        { "PIN prompt cancelled", { { "pairing", "pin:1234" } }, std::nullopt, false, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString address = addRobot(QStringLiteral("WEXA pairing"), c.behaviour);
        // An answer is queued only for a robot that prompts, since an unused one would be handed
        // to the next prompt.
        if (QString(c.behaviour.value("pairing").toString()).startsWith("pin:"))
            dialogs->promptAnswers.enqueue(c.pin);
        dialogs->shown.clear();
        connectedTo.clear();
        const LogCapture log;
        // The paired case passes its flag as the nudge, because a paired robot is not offered
        // until it is heard again.
        EXPECT_EQ(connectTo(address, c.behaviour.value("paired").toBool()), c.connects);
        const QStringList lines = log.Texts();
        EXPECT_TRUE(lines.value(0).startsWith("Attempting to connect to WEXA pairing with id: Bluetooth#"))
            << lines.value(0).toStdString();
        if (c.connects) {
            EXPECT_TRUE(lines.value(1).endsWith(c.logged)) << lines.value(1).toStdString();
            EXPECT_EQ(dialogs->toasts(), QStringList({ "#53A653: Connected!" }));
        } else {
            EXPECT_EQ(lines.size(), 1) << "a refused pairing ends without a word";
            EXPECT_TRUE(dialogs->toasts().isEmpty());
        }
        // Ends this case's connection so that the next starts without an open port.
        link->ClosePort();
    }
}

TEST_F(BluezWorld, ConnectedRobotAnswersADeviceConfigurationRead)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2003"));
    ASSERT_TRUE(connectTo(robot));
    EXPECT_EQ(connectedTo, QStringList({ "WEXA 2003" }));
    const QByteArray answer = readDeviceConfig();
    ASSERT_FALSE(answer.isEmpty());
    // 0xAA is the start byte of a packet, so the answer came back framed.
    EXPECT_EQ(static_cast<uint8_t>(answer[0]), 0xAA);
}

TEST_F(BluezWorld, RobotThatNeverOpensItsPortGetsFiveTriesAndNoToast)
{
    // Pairing is left to succeed here and only the serial connection is refused, which brings the
    // port retries into play.
    const QString robot = addRobot(QStringLiteral("WEXA 2004"), { { "connect", "refuse" } });
    const LogCapture log;
    EXPECT_FALSE(connectTo(robot));
    QStringList tries = log.Texts().filter("Failed to retrieve BT virtual serial port");
    // The full list is compared, so a sixth try or a skipped number fails as well.
    EXPECT_EQ(tries,
        QStringList({ "Failed to retrieve BT virtual serial port, trying again (1/5)",
            "Failed to retrieve BT virtual serial port, trying again (2/5)",
            "Failed to retrieve BT virtual serial port, trying again (3/5)",
            "Failed to retrieve BT virtual serial port, trying again (4/5)",
            "Failed to retrieve BT virtual serial port, trying again (5/5)" }));
    EXPECT_TRUE(dialogs->toasts().isEmpty());
}

TEST_F(BluezWorld, UnpairAndAFailedUnpair)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2005"));
    const QString stubborn = addRobot(QStringLiteral("WEXA 2006"), { { "unpair", "fail" } });
    const auto first = searchFor(robot);
    ASSERT_TRUE(first && waitUntilOffered(stubborn));
    const auto second = offered(stubborn);
    // Connecting pairs each robot, and the port is closed between them so the second does not meet
    // an open link.
    for (const auto &device : { first, second }) {
        Await(link->ConnectToDevice(request(*device)));
        link->ClosePort();
    }
    // If either had failed to pair, the unpair results below would prove nothing.
    ASSERT_EQ(connectedTo.size(), 2) << "both are paired now";
    dialogs->shown.clear();

    const LogCapture log;
    Await(link->RemoveDevice(first));
    Await(link->RemoveDevice(second));
    // The first robot was removed two calls earlier, so the same device object now has to give the
    // failure toast.
    Await(link->RemoveDevice(first)); // no longer known
    EXPECT_EQ(dialogs->toasts(),
        QStringList(
            { "#53A653: WEXA 2005 unpaired!", "#DC3545: Failed to unpair!", "#DC3545: Failed to unpair!" }));
    // This line is logged for the robot whose unpairing fails, so the log alone does not show
    // success; the toast does.
    EXPECT_TRUE(log.Texts().contains("Unpaired WEXA 2006 with MAC " + stubborn + " from device.."));
    EXPECT_TRUE(waitUntilOffered(robot, false)) << "BlueZ forgets an unpaired device";
}

TEST_F(BluezWorld, LinkDroppedMidExchangeEndsItAtOnceWithAnEmptyAnswer)
{
    const QString robot = addRobot(
        QStringLiteral("WEXA 2007"), { { "robot_args", QStringList { "--answer-delay", "300" } } });
    ASSERT_TRUE(connectTo(robot));
    // The drop comes 100 ms into an answer delayed by 300 ms, so the request is still waiting. The
    // timer fires from the event loop that runs during the wait.
    QTimer::singleShot(100, [robot] { SimulatedWorld::Script(QStringLiteral("DropLink"), { robot }); });
    QElapsedTimer clock;
    clock.start();
    // Real durations are needed for the time limit to mean something: at the fixture's 0.01, five
    // retries of 500 ms would last about 25 ms and pass it unnoticed.
    const ScaledTime realWaits(1.0);
    EXPECT_TRUE(readDeviceConfig().isEmpty());
    EXPECT_LT(clock.elapsed(), 1000) << "five retries of 500 ms would take 2.5 s";
}

} // namespace
