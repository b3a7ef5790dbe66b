/*
 * Drives the real BlueZ client through searching, pairing, connecting, reading and unpairing, with
 * a scripted BlueZ on the bus and robot programs behind its streams. A typical test scripts a
 * robot into range, searches until the list offers it, connects, and judges the outcome by the
 * events, toasts and log lines collected. The world outlives a test while link, dialogs and
 * subscriptions are made anew, so the fixture hands out fresh addresses and waits at the end until
 * no robot stream runs. BlueZ's signals arrive through the event loop, so a scripted change is
 * usually waited for with ProcessEventsUntil.
 */
#include "SimulatedWorld.h"
#include "core/ServiceRegistry.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/GlobalEvent.h"
#include "link/GlobalValues.h"
#include "link/IBluetooth.h"
#include "link/platform/BluetoothLinux.h"
#include "link/platform/BluezCall.h"
#include "support/Await.h"
#include "support/FakeDialogs.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/ScaledTime.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The real BlueZ client against the mock BlueZ of the simulated world, one world for the whole program.
class BluezWorld : public OneWorldPerProgram {
protected:
    void SetUp() override
    {
        ServiceRegistry::Register<IBluetooth>(link);
        ServiceRegistry::Register<IDialogs>(dialogs);
        // The retry tests spell this number out, as in "(1/5)" and "after 5 tries", so both change
        // together.
        GlobalValues::MaxRetries = 5;
        // The events are global and the handlers capture this fixture, so the returned
        // subscriptions are kept and removed in TearDown; a handler left behind would write into a
        // destroyed object.
        connected = GlobalEvent::ConnectedToDevice.add(
            [this](QObject *sender, const ConnectedToDeviceEventArgs &args) {
                connectedTo << args.ExternalDevice->Name;
                senders << sender;
            });
        completed = GlobalEvent::DeviceListSearchCompleted.add(
            [this](QObject *sender, const DeviceListCompletedEventArgs &) {
                ++completions;
                senders << sender;
            });
        updated = GlobalEvent::DeviceListUpdated.add(
            [this](QObject *sender, const DeviceListUpdatedEventArgs &) { senders << sender; });
        // The adaptor is checked last, with services and subscriptions in place. If the check
        // fails, GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE(Await(link->CheckBtAdaptor()));
    }
    void TearDown() override
    {
        // The test of leaving the application has reset the link already.
        if (link) {
            link->StopDeviceWatcher();
            link->ClosePort();
        }
        // Closing ends the robot's link in BlueZ on its own time: the next test starts without it.
        EXPECT_TRUE(waitForRobots(0)) << "a robot's stream outlived its test";
        GlobalEvent::ConnectedToDevice.remove(connected);
        GlobalEvent::DeviceListSearchCompleted.remove(completed);
        GlobalEvent::DeviceListUpdated.remove(updated);
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IDialogs>();
    }

    // A robot in range with its own address, so tests never meet each other's robots.
    static QString addRobot(const QString &name, const QVariantMap &behaviour = {})
    {
        // The count becomes the last two groups in decimal: robot 7 gets 00:11:22:33:00:07 and
        // robot 123 gets 00:11:22:33:01:23. Addresses thus stay distinct up to 9999 robots, and
        // hold no letters whose case could differ.
        const int number = ++robots;
        QString address = QStringLiteral("00:11:22:33:%1:%2")
                              .arg(number / 100, 2, 10, QLatin1Char('0'))
                              .arg(number % 100, 2, 10, QLatin1Char('0'));
        SimulatedWorld::Script(QStringLiteral("AddRobot"), { address, name, behaviour });
        // BlueZ's signals of the new robot came in before the answer: the link takes them in now.
        QCoreApplication::sendPostedEvents();
        return address;
    }
    std::shared_ptr<BluetoothDevice> offered(const QString &address) const
    {
        // Needs a list from an earlier search, since the pointer is empty until then. Null means
        // the address is not offered at this moment.
        for (const auto &device : *list)
            if (device->DeviceAdress == address)
                return device;
        return nullptr;
    }
    bool waitUntilOffered(const QString &address, bool wanted = true)
    {
        // With wanted false the wait is for the robot to leave the list. The result is false when
        // the time runs out first.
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
    // A paired robot is offered once BlueZ reports it heard, as every new inquiry does.
    std::shared_ptr<BluetoothDevice> searchFor(const QString &address)
    {
        const LogCapture log;
        // The returned list is kept because the link goes on changing it after the search returns:
        // robots heard later appear in this same object, which is what the wait below watches.
        list = Await(link->SearchBluetoothDevicesAsync());
        EXPECT_TRUE(waitUntilOffered(address)) << log.Texts().join('\n').toStdString();
        return offered(address);
    }
    bool connectTo(const QString &address)
    {
        const auto robot = searchFor(address);
        if (!robot)
            return false;
        // The verdict is read from the event's record, not from this call. That record keeps old
        // names, so clear connectedTo before connecting again, or an earlier success would pass
        // for a new one.
        Await(link->ConnectToDevice(request(*robot)));
        return !connectedTo.isEmpty();
    }
    // The robot programs serving a stream: one ends when both its link's copies, ours and BlueZ's, close.
    bool waitForRobots(qsizetype running) const
    {
        return ProcessEventsUntil([&] { return world->RunningRobots().size() == running; });
    }
    // The device's Connected property as BlueZ reports it.
    static bool connectedInBluez(const QString &address)
    {
        // Asks BlueZ directly, past the link under test. The object path is the address with
        // underscores, such as dev_00_11_22_33_00_07. A failed call carries no variant, so it
        // reads as not connected, the same as a device BlueZ has forgotten.
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"),
            QStringLiteral("/org/bluez/hci0/dev_") + QString(address).replace(':', '_'),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({ QStringLiteral("org.bluez.Device1"), QStringLiteral("Connected") });
        const QDBusMessage reply = QDBusConnection::systemBus().call(get, QDBus::Block, 5000);
        return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    }
    // The robot's answer gets its whole time: the fixture's short waits are for BlueZ's steps.
    static QByteArray readDeviceConfig()
    {
        const ScaledTime answerInTime { 1.0 };
        return Await(BluetoothCommunication::SendPacketAndWaitForReply(
            DataOverhead::WrapDataOverHead(false, MessageType::Device_Config)));
    }

    // Shared by the whole program, as the world is: a count that restarted with each test would
    // hand out addresses already in use.
    static inline int robots = 0;
    // Declared before the link, so the link is made and destroyed while the waits are short. At
    // this factor a wait of 500 ms takes 5 ms.
    const ScaledTime shortWaits { 0.01 };
    std::shared_ptr<BluetoothLinux> link = std::make_shared<BluetoothLinux>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<BluetoothDeviceList> list;
    QStringList connectedTo;
    QList<QObject *> senders;
    int completions = 0;
    LinkEvent<ConnectedToDeviceEventArgs>::Subscription connected = 0;
    LinkEvent<DeviceListCompletedEventArgs>::Subscription completed = 0;
    LinkEvent<DeviceListUpdatedEventArgs>::Subscription updated = 0;
};

TEST_F(BluezWorld, AdapterIsRecordedInTheFormDeviceIdentifiersCarry)
{
    EXPECT_EQ(GlobalValues::CurrentBtAdaptorAddress, "00:01:02:03:04:05");
}

TEST_F(BluezWorld, SearchOffersWexaRobotsAndNotOthersAndEndsItsFirstEnumeration)
{
    const QString paired
        = addRobot(QStringLiteral("WEXA paired"), { { "paired", true }, { "in_range", false } });
    const QString headset = addRobot(QStringLiteral("Headset"));
    const QString robot = addRobot(QStringLiteral("WEXA 2001"));
    const auto found = searchFor(robot);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name, "WEXA 2001");
    EXPECT_EQ(found->Id, QStringLiteral("Bluetooth#00:01:02:03:04:05-") + robot.toLower());
    EXPECT_LT(found->SignalStrength, 0);
    EXPECT_EQ(offered(headset), nullptr);
    EXPECT_EQ(offered(paired), nullptr) << "a paired robot waits for news of its presence";
    EXPECT_TRUE(ProcessEventsUntil([&] { return completions == 1; }));

    // The strength goes out as a 16-bit integer, the type BlueZ uses for it; a plain int would
    // reach the bus as another type. The change counts as news that the paired robot is present.
    SimulatedWorld::Script(QStringLiteral("MoveRobot"), { paired, QVariant::fromValue<short>(-50) });
    EXPECT_TRUE(waitUntilOffered(paired));
    EXPECT_EQ(offered(headset), nullptr);
}

TEST_F(BluezWorld, RobotOutOfRangeStaysForItsWindowAndLeavesWhenBluezForgetsIt)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2002"));
    ASSERT_TRUE(searchFor(robot));
    SimulatedWorld::Script(QStringLiteral("MoveRobot"), { robot, QVariant::fromValue<short>(-40) });
    SimulatedWorld::Script(QStringLiteral("LeaveRange"), { robot });
    QCoreApplication::processEvents();
    // A wait that must run out: false means the robot was still listed through all 300 ms.
    EXPECT_FALSE(ProcessEventsUntil([&] { return !offered(robot); }, std::chrono::milliseconds(300)))
        << "heard moments ago: still present";
    SimulatedWorld::Script(QStringLiteral("ForgetRobot"), { robot });
    EXPECT_TRUE(waitUntilOffered(robot, false));
}

// On Linux our agent is the pairing dialog: every way a pairing or a connection ends without a link
// reaches the engineer as a toast and a log line.
TEST_F(BluezWorld, PairingOutcomes)
{
    const struct {
        const char *what;
        QVariantMap behaviour;
        std::optional<QString> pin; // what the user types; none: the prompt is cancelled
        QString logged; // the second log line ends so when connected, holds it when not
        QString toast; // empty: connected
    } cases[] = {
        { "accepted", { { "pairing", "accept" } }, std::nullopt, " is successfully paired", "" },
        { "already paired", { { "paired", true } }, std::nullopt, " is already paired", "" },
        { "PIN answered", { { "pairing", "pin:1234" } }, QStringLiteral("1234"), " is successfully paired",
            "" },
        { "wrong PIN", { { "pairing", "pin:1234" } }, QStringLiteral("4321"),
            "org.bluez.Error.AuthenticationFailed", "Pairing failed: the robot did not accept the PIN." },
        { "refused by the robot", { { "pairing", "refuse" } }, std::nullopt,
            "org.bluez.Error.AuthenticationRejected", "Pairing refused by the robot." },
        { "PIN prompt cancelled", { { "pairing", "pin:1234" } }, std::nullopt, "(cancelled by the user)",
            "Pairing cancelled." },
        { "cancelled by the robot", { { "pairing", "cancel" } }, std::nullopt,
            "org.bluez.Error.AuthenticationCanceled",
            "Pairing was cancelled by the robot or the Bluetooth service." },
        { "timed out", { { "pairing", "timeout" } }, std::nullopt, "org.bluez.Error.AuthenticationTimeout",
            "Pairing timed out. Please try again." },
        { "no Serial Port service", { { "serial", false } }, std::nullopt, "offers no Serial Port service.",
            "The robot offers no serial port service." },
        { "no stream in five tries", { { "connect", "refuse" } }, std::nullopt,
            "No Serial Port stream from WEXA pairing after 5 tries.",
            "The robot's serial port did not open. Please try again." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString address = addRobot(QStringLiteral("WEXA pairing"), c.behaviour);
        // An answer is queued just for the cases that prompt; one left over would be taken by the
        // next prompt. An empty optional is queued too and stands for Cancel.
        if (QString(c.behaviour.value("pairing").toString()).startsWith("pin:"))
            dialogs->promptAnswers.enqueue(c.pin);
        // The fixture collects across the whole loop, so the previous case's toasts and connection
        // would otherwise count for this one.
        dialogs->shown.clear();
        connectedTo.clear();
        const LogCapture log;
        EXPECT_EQ(connectTo(address), c.toast.isEmpty());
        const QStringList lines = log.Texts();
        EXPECT_TRUE(lines.value(0).startsWith("Attempting to connect to WEXA pairing with id: Bluetooth#"))
            << lines.value(0).toStdString();
        if (c.toast.isEmpty()) {
            // A success puts its pairing result on the second line. A failure can log more lines
            // in between, five tries for instance, so there the whole log is searched.
            EXPECT_TRUE(lines.value(1).endsWith(c.logged)) << lines.value(1).toStdString();
            EXPECT_EQ(dialogs->toasts(), QStringList({ "#53A653: Connected!" }));
        } else {
            EXPECT_TRUE(lines.join('\n').contains(c.logged)) << lines.join('\n').toStdString();
            EXPECT_EQ(dialogs->toasts(), QStringList({ "#DC3545: " + c.toast }));
        }
        link->ClosePort();
    }
}

// A name is BlueZ's text: a line break in it neither starts a forged log line nor breaks a prompt.
TEST_F(BluezWorld, RobotNameIsEscapedInPromptsAndLogLines)
{
    const QString name = QStringLiteral("WEXA 2030\nforged");
    const QString escaped = QStringLiteral("WEXA 2030\\nforged");
    const struct {
        const char *what;
        QVariantMap behaviour;
        QString expected; // a text that names the robot
    } cases[] = {
        { "wrong PIN", { { "pairing", "pin:1234" } }, "Pairing with " + escaped + " ended without a bond" },
        { "PIN prompt", { { "pairing", "pin:1234" } }, "Enter the PIN code of " + escaped + "." },
        { "no Serial Port service", { { "serial", false } }, escaped + " offers no Serial Port service." },
        { "no stream", { { "connect", "refuse" } }, "The Serial Port of " + escaped + " did not connect" },
        { "no stream in five tries", { { "connect", "refuse" } }, "No Serial Port stream from " + escaped },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString address = addRobot(name, c.behaviour);
        // Queued for all five cases: the wrong PIN ends the pairing in the two that prompt, and
        // the others leave it unused, which is why the queue is emptied at the end of the pass.
        dialogs->promptAnswers.enqueue(QStringLiteral("4321"));
        dialogs->shown.clear();
        const LogCapture log;
        EXPECT_FALSE(connectTo(address));
        // The expected text can be a log line or a prompt, so both are searched, and the raw name
        // must be in neither.
        const QStringList texts = log.Texts() + dialogs->shown;
        EXPECT_TRUE(texts.join('\n').contains(c.expected)) << texts.join('\n').toStdString();
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(name)) << text.toStdString();
        dialogs->promptAnswers.clear();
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
    // Without the cast 0xAA would be a negative char, -86, where char is signed and would not
    // equal 170.
    EXPECT_EQ(static_cast<uint8_t>(answer[0]), 0xAA);
}

TEST_F(BluezWorld, RobotThatNeverOpensItsPortGetsFiveTriesThenAFailureToast)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2004"), { { "connect", "refuse" } });
    const LogCapture log;
    EXPECT_FALSE(connectTo(robot));
    // Filtering leaves the retry lines in their order, so the comparison also proves that counting
    // starts at 1 and that no sixth try follows.
    QStringList tries = log.Texts().filter("Failed to retrieve BT virtual serial port");
    EXPECT_EQ(tries,
        QStringList({ "Failed to retrieve BT virtual serial port, trying again (1/5)",
            "Failed to retrieve BT virtual serial port, trying again (2/5)",
            "Failed to retrieve BT virtual serial port, trying again (3/5)",
            "Failed to retrieve BT virtual serial port, trying again (4/5)",
            "Failed to retrieve BT virtual serial port, trying again (5/5)" }));
    EXPECT_EQ(
        log.Texts().filter("The Serial Port of WEXA 2004 did not connect: org.bluez.Error.Failed").size(), 5);
    EXPECT_EQ(dialogs->toasts(),
        QStringList({ "#DC3545: The robot's serial port did not open. Please try again." }));
}

TEST_F(BluezWorld, UnpairAndAFailedUnpair)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2005"));
    const QString stubborn = addRobot(QStringLiteral("WEXA 2006"), { { "unpair", "fail" } });
    const auto first = searchFor(robot);
    ASSERT_TRUE(first && waitUntilOffered(stubborn));
    const auto second = offered(stubborn);
    for (const auto &device : { first, second }) {
        Await(link->ConnectToDevice(request(*device)));
        link->ClosePort();
    }
    ASSERT_EQ(connectedTo.size(), 2) << "both are paired now";
    dialogs->shown.clear();

    const LogCapture log;
    // The pointer held here keeps the device object alive after BlueZ has forgotten the robot, so
    // the third call can still pass it to the link and must end in a failure toast.
    Await(link->RemoveDevice(first));
    Await(link->RemoveDevice(second));
    Await(link->RemoveDevice(first)); // no longer known
    EXPECT_EQ(dialogs->toasts(),
        QStringList(
            { "#53A653: WEXA 2005 unpaired!", "#DC3545: Failed to unpair!", "#DC3545: Failed to unpair!" }));
    EXPECT_TRUE(log.Texts().contains("Unpaired WEXA 2006 with MAC " + stubborn + " from device.."));
    EXPECT_TRUE(waitUntilOffered(robot, false)) << "BlueZ forgets an unpaired device";
}

TEST_F(BluezWorld, LinkDroppedMidExchangeEndsItAtOnceWithAnEmptyAnswer)
{
    const QString robot = addRobot(
        QStringLiteral("WEXA 2007"), { { "robot_args", QStringList { "--answer-delay", "300" } } });
    ASSERT_TRUE(connectTo(robot));
    // The link drops at 100 ms, after the request went out and before the answer due at 300 ms.
    QTimer::singleShot(100, [robot] { SimulatedWorld::Script(QStringLiteral("DropLink"), { robot }); });
    QElapsedTimer clock;
    clock.start();
    const ScaledTime realWaits(1.0);
    EXPECT_TRUE(readDeviceConfig().isEmpty());
    // An empty answer would also come from running out of retries, so the time tells the two
    // apart: about 100 ms for the drop against 2500 ms.
    EXPECT_LT(clock.elapsed(), 1000) << "five retries of 500 ms would take 2.5 s";
}

// BlueZ keeps its own copy of the stream it hands over: the link ends only when the client asks it to.
TEST_F(BluezWorld, DisconnectEndsTheLinkInBluezAndTheSameRobotConnectsAgain)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2010"));
    ASSERT_TRUE(connectTo(robot));
    for (QObject *sender : std::as_const(senders))
        EXPECT_EQ(sender, link.get()) << "every event names the Bluetooth object";
    // Exactly one stream is checked first, as the wait for zero below would otherwise prove
    // nothing.
    ASSERT_EQ(world->RunningRobots().size(), 1);
    EXPECT_TRUE(connectedInBluez(robot));

    link->ClosePort();
    EXPECT_TRUE(waitForRobots(0)) << "the robot's stream ended";
    // BlueZ's property and the world's list of unreaped robots follow in their own time after the
    // stream ends, so each gets its own wait.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !connectedInBluez(robot); }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return world->UnreapedRobots().isEmpty(); }));

    connectedTo.clear();
    const LogCapture log;
    ASSERT_TRUE(connectTo(robot)) << log.Texts().join('\n').toStdString();
    // The second connection has to succeed on its first try; a link still held in BlueZ would show
    // up as a retry.
    EXPECT_TRUE(log.Texts().filter("Failed to retrieve BT virtual serial port").isEmpty());
    EXPECT_FALSE(readDeviceConfig().isEmpty());

    // The link lost: BlueZ's side ends with it, and the robot connects once more.
    SimulatedWorld::Script(QStringLiteral("DropLink"), { robot });
    ASSERT_TRUE(waitForRobots(0));
    EXPECT_TRUE(readDeviceConfig().isEmpty());
    EXPECT_FALSE(GlobalValues::IsConnected);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !connectedInBluez(robot); }));
    connectedTo.clear();
    ASSERT_TRUE(connectTo(robot));
}

TEST_F(BluezWorld, LeavingTheApplicationEndsTheRobotsStreamAndOurRegistrations)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2011"), { { "pairing", "pin:1234" } });
    dialogs->promptAnswers.enqueue(QStringLiteral("1234"));
    ASSERT_TRUE(connectTo(robot));
    EXPECT_EQ(SimulatedWorld::OurRegistrations(), QStringList({ "agent", "profile" }))
        << "our agent is not the computer's default one";
    ASSERT_EQ(world->RunningRobots().size(), 1);

    // The registry was given the same shared object, so both holds are let go and the destructor
    // runs. No ClosePort is called: destruction alone has to end the stream and withdraw agent and
    // profile. TearDown copes with the empty link.
    ServiceRegistry::Unregister<IBluetooth>();
    link.reset();
    EXPECT_TRUE(waitForRobots(0)) << "the robot's stream ended";
    EXPECT_TRUE(SimulatedWorld::OurRegistrations().isEmpty());
}

// A connection that BlueZ reports without a stream (it still holds the service from before) is
// released and tried again.
TEST_F(BluezWorld, ConnectionBluezHeldAlreadyIsReleasedAndTriedAgain)
{
    const QString robot
        = addRobot(QStringLiteral("WEXA 2012"), { { "paired", true }, { "stale_link", true } });
    const LogCapture log;
    ASSERT_TRUE(connectTo(robot)) << log.Texts().join('\n').toStdString();
    // One release and one failed try: the first connection comes without a stream, the second
    // brings one.
    EXPECT_EQ(log.Texts().filter("without handing over a stream; releasing it.").size(), 1);
    EXPECT_EQ(log.Texts().filter("Failed to retrieve BT virtual serial port").size(), 1);
    EXPECT_FALSE(readDeviceConfig().isEmpty());
    EXPECT_TRUE(waitForRobots(1)) << "the stale link's robot ended";
}

// BlueZ creates a device before it knows the name; the name arrives in a property change.
TEST_F(BluezWorld, RobotWhoseNameComesLateIsOfferedInTheSameSearch)
{
    // The search starts before the robot exists and is called directly, since searchFor would wait
    // for a robot to be offered.
    list = Await(link->SearchBluetoothDevicesAsync());
    const QString robot = addRobot(QStringLiteral("WEXA 2013"), { { "named", false } });
    EXPECT_FALSE(
        ProcessEventsUntil([&] { return offered(robot) != nullptr; }, std::chrono::milliseconds(200)));
    // Emptied so that the first sender recorded next belongs to the event raised by the late name.
    senders.clear();
    SimulatedWorld::Script(QStringLiteral("ResolveName"), { robot, QStringLiteral("WEXA 2013") });
    ASSERT_TRUE(waitUntilOffered(robot));
    EXPECT_EQ(offered(robot)->Name, "WEXA 2013");
    ASSERT_FALSE(senders.isEmpty());
    EXPECT_EQ(senders.first(), link.get());

    // Every rule of the search holds: a headset named late is not offered.
    const QString headset = addRobot(QStringLiteral("Headset"), { { "named", false } });
    SimulatedWorld::Script(QStringLiteral("ResolveName"), { headset, QStringLiteral("Headset") });
    EXPECT_FALSE(
        ProcessEventsUntil([&] { return offered(headset) != nullptr; }, std::chrono::milliseconds(200)));
}

// Every new inquiry hears the robots in range again, paired ones included.
TEST_F(BluezWorld, PairedRobotIsOfferedAgainInEverySearch)
{
    const QString robot = addRobot(QStringLiteral("WEXA 2014"));
    ASSERT_TRUE(connectTo(robot));
    link->ClosePort();
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        // Ends the running inquiry; a new one has to hear the robot again before it is offered.
        link->StopDeviceWatcher();
        const auto found = searchFor(robot);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->IsPaired);
    }
}

// A crash sends no Release: the link learns of it from the bus alone, and registers again.
TEST_F(BluezWorld, BluezStoppedOrCrashedThenBackPairsWithAPinAndConnects)
{
    // Both ways share one body, because the link has to recover alike whether or not it was told.
    for (const bool orderly : { false, true }) {
        SCOPED_TRACE(orderly ? "stopped" : "crashed");
        const QString before = addRobot(QStringLiteral("WEXA before"), { { "pairing", "pin:1234" } });
        dialogs->promptAnswers.enqueue(QStringLiteral("1234"));
        ASSERT_TRUE(connectTo(before));
        link->ClosePort();

        SimulatedWorld::Script(QStringLiteral("StopBluez"), { orderly });
        ASSERT_TRUE(ProcessEventsUntil([&] { return !link->IsBluetoothServiceAvailable(); }));
        // With no BlueZ the search still returns a list, an empty one, and does not wait for a
        // service that is gone.
        EXPECT_TRUE(Await(link->SearchBluetoothDevicesAsync())->isEmpty());
        EXPECT_TRUE(GlobalValues::CurrentBtAdaptorAddress.isEmpty());

        SimulatedWorld::Script(QStringLiteral("StartBluez"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return link->IsBluetoothServiceAvailable(); }));
        // The service being available does not mean the adaptor is known yet, so the address gets
        // a wait of its own before the next robot is paired.
        EXPECT_TRUE(ProcessEventsUntil([] { return !GlobalValues::CurrentBtAdaptorAddress.isEmpty(); }));
        const QString after = addRobot(QStringLiteral("WEXA after"), { { "pairing", "pin:1234" } });
        dialogs->promptAnswers.enqueue(QStringLiteral("1234"));
        dialogs->shown.clear();
        connectedTo.clear();
        ASSERT_TRUE(connectTo(after)) << dialogs->shown.join('\n').toStdString();
        // The restarted BlueZ knows nothing of the earlier registrations. The prompt shows that
        // the agent was registered again, and the answered read that the profile was too.
        EXPECT_TRUE(dialogs->shown.contains("prompt: Pairing: Enter the PIN code of WEXA after."));
        EXPECT_FALSE(readDeviceConfig().isEmpty());
        link->ClosePort();
    }
}

TEST_F(BluezWorld, AgentAnswersForOurPairingOnlyAndOnlyToBluez)
{
    // A robot of ours that is connected and a phone we never paired with: together they separate
    // the rules on device, service and running pairing.
    const QString robot = addRobot(QStringLiteral("WEXA 2015"));
    const QString other = addRobot(QStringLiteral("Phone"));
    ASSERT_TRUE(connectTo(robot));
    const auto answer = [](const QString &method, const QString &address, const QString &uuid) {
        // The agent runs in this same process, so the event loop has to serve its call while the
        // script waits for the answer. The mock returns the name of the error the agent gave.
        return SimulatedWorld::ScriptServing(QStringLiteral("AskAgent"), { method, address, uuid })
            .arguments()
            .value(0)
            .toString();
    };
    const QString rejected = QStringLiteral("org.bluez.Error.Rejected");
    EXPECT_EQ(answer("RequestAuthorization", other, ""), rejected);
    EXPECT_EQ(answer("RequestAuthorization", robot, ""), rejected) << "no pairing of ours runs";
    EXPECT_EQ(answer("AuthorizeService", other, Bluez::SerialPortUuid), rejected);
    EXPECT_EQ(answer("AuthorizeService", robot, "0000110b-0000-1000-8000-00805f9b34fb"), rejected);
    EXPECT_EQ(answer("RequestPinCode", other, ""), rejected);

    // Another program on the bus is no BlueZ.
    QDBusConnection intruder = QDBusConnection::connectToBus(QDBusConnection::SystemBus, "intruder");
    const QString us = QDBusConnection::systemBus().baseService();
    const auto callUs = [&](const QString &path, const QString &interface, const QString &method,
                            const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(us, path, interface, method);
        call.setArguments(arguments);
        // Sent without blocking, because the object called lives in this process and needs the
        // event loop: a blocking call would keep it from answering and end in a timeout.
        const QDBusPendingCall pending = intruder.asyncCall(call, 5000);
        EXPECT_TRUE(ProcessEventsUntil([&] { return pending.isFinished(); }));
        return pending.reply().errorName();
    };
    // The path of our own connected robot, so a refusal cannot come from an unknown device.
    const QVariant device
        = QVariant::fromValue(QDBusObjectPath("/org/bluez/hci0/dev_" + QString(robot).replace(':', '_')));
    EXPECT_EQ(
        callUs("/org/wexa/config/agent", "org.bluez.Agent1", "RequestAuthorization", { device }), rejected);
    // Release has no arguments, so the sender is all there is to judge it by.
    EXPECT_EQ(callUs("/org/wexa/config/agent", "org.bluez.Agent1", "Release", {}), rejected);
    EXPECT_EQ(callUs("/org/wexa/config/serial_port", "org.bluez.Profile1", "Release", {}), rejected);
    // The call needs a real descriptor to pass. QDBusUnixFileDescriptor duplicates what it is
    // given, so both ends of the pipe are still ours to close.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    EXPECT_EQ(callUs("/org/wexa/config/serial_port", "org.bluez.Profile1", "NewConnection",
                  { device, QVariant::fromValue(QDBusUnixFileDescriptor(pipe[0])), QVariantMap() }),
        rejected);
    ::close(pipe[0]);
    ::close(pipe[1]);
    // Qt keeps a named connection open until it is disconnected by name.
    QDBusConnection::disconnectFromBus("intruder");
}

// BlueZ vanishing, or the robot leaving, in the middle of a pairing: a clear word, never a hang.
TEST_F(BluezWorld, PairingCutShortByBluezOrTheRobotEndsWithAToast)
{
    const struct {
        const char *what;
        QString script;
        QVariantList arguments; // the robot's address is prepended when empty
        QString toast;
    } cases[] = {
        { "BlueZ crashed", "StopBluez", { false },
            "Failed to Pair, make sure the right device is connected." },
        { "robot left", "LeaveRange", {}, "Pairing was cancelled by the robot or the Bluetooth service." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The robot leaves the pairing unanswered for 5 s, which keeps it open when the script
        // cuts in at 200 ms.
        const QString robot = addRobot(
            QStringLiteral("WEXA 2016"), { { "pairing", "timeout" }, { "pairing_timeout_ms", 5000 } });
        const auto found = searchFor(robot);
        ASSERT_TRUE(found);
        dialogs->shown.clear();
        // The address does not exist when the table is written, so an empty list stands for it:
        // LeaveRange gets the robot, while StopBluez keeps its false, a crash.
        const QVariantList arguments = c.arguments.isEmpty() ? QVariantList { robot } : c.arguments;
        QTimer::singleShot(200, [&] { SimulatedWorld::Script(c.script, arguments); });
        QElapsedTimer clock;
        clock.start();
        const LogCapture log;
        Await(link->ConnectToDevice(request(*found)));
        // Below the 5000 ms of the pairing timeout, so the end came from the cut and not from the
        // timeout.
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_EQ(dialogs->toasts(), QStringList({ "#DC3545: " + c.toast }));
        EXPECT_GE(log.Texts().size(), 2);
        EXPECT_TRUE(connectedTo.isEmpty());
        SimulatedWorld::Script(QStringLiteral("StartBluez"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return link->IsBluetoothServiceAvailable(); }));
        ASSERT_TRUE(ProcessEventsUntil([] { return !GlobalValues::CurrentBtAdaptorAddress.isEmpty(); }));
        link->StopDeviceWatcher();
    }
}

} // namespace
