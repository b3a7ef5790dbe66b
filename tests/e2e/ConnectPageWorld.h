/*
 * Runs the connect page against a simulated robot by standing in for the Bluetooth service. A
 * search copies the scripted robots into the global device-list events; a connect opens the
 * robot's port on the RobotLink's own BluetoothLinux and announces it, and from then on reads and
 * writes pass through that same link. A test calls start before any other helper, since it creates
 * the robot, the service and the application they all use. The helpers find page items by object
 * name, and tests judge the result from the page, the recorded calls and the packets the robot
 * received.
 */
#pragma once

// The connect page in the whole application, in a real QML engine, with a simulated robot over a real
// pseudo-terminal. Only the Bluetooth side is scripted: the search reports the robots it is given from
// another thread, as a device watcher does, and connecting opens the robot's pseudo-terminal.

#include "link/GlobalEvent.h"
#include "link/RobotLink.h"
#include "screens/App.h"
#include "screens/ConnectPage.h"
#include "screens/MainPage.h"
#include "screens/RobotAction.h"
#include "screens/ScreensTestSupport.h"
#include "screens/SettingsViewModel.h"
#include "support/FakeFileHandling.h"

#include <QDir>
#include <QImage>
#include <stdexcept>
#include <thread>

// The public fields script the outcome and may be changed between two actions. A set connectError
// wins over connects, whatever that holds.
class ScriptedBluetooth : public IBluetooth {
public:
    ScriptedBluetooth(std::shared_ptr<BluetoothLinux> link, QString robotPath)
        : link(std::move(link))
        , robotPath(std::move(robotPath))
    {
    }

    // Copied at each search, so a change here shows only after the next one and leaves lists
    // already handed out as they were.
    BluetoothDeviceList found;
    // When false, connecting returns normally but fires no connected event, so the caller has to
    // notice the missing event by itself.
    bool connects = true;
    // Set: connecting fails with this error instead of reporting anything itself.
    QString connectError;
    // Holds connects, unpairings, watcher stops and port closes in the order they came, with the
    // robot's name where there is one. Searches, reads and writes leave no entry.
    QStringList calls;

    QString GetPlatformName() override { return link->GetPlatformName(); }
    QCoro::Task<bool> CheckBtAdaptor() override { co_return true; }
    QCoro::Task<bool> LaunchBluetoothSettings() override { co_return true; }
    QCoro::Task<std::shared_ptr<BluetoothDeviceList>> SearchBluetoothDevicesAsync() override
    {
        // The join means that handlers called directly by the events have returned before the
        // search does. It also blocks the calling thread, so a handler that waited for that thread
        // would never finish.
        auto list = std::make_shared<BluetoothDeviceList>(found);
        std::thread([list] {
            GlobalEvent::FireDeviceListUpdatedHandler(nullptr, { list, Operation::Added });
            GlobalEvent::FireDeviceListSearchCompleteHandler(nullptr, { list, Operation::Completed });
        }).join();
        co_return list;
    }
    QCoro::Task<void> ConnectToDevice(std::shared_ptr<BluetoothDevice> device) override
    {
        // Recorded before the outcome is chosen, so failed attempts count as well.
        calls << QStringLiteral("ConnectToDevice ") + device->Name;
        // Thrown inside a coroutine, the error is kept in the task and reaches the caller where it
        // awaits the task.
        if (!connectError.isEmpty())
            throw std::runtime_error(connectError.toStdString());
        if (!connects)
            co_return;
        // The port is opened first because the event carries it to the handlers.
        auto port = link->OpenSerialPort(robotPath);
        GlobalEvent::FireConntectedToDeviceHandler(nullptr, { device, port });
    }
    QCoro::Task<bool> WriteAsync(QByteArray data) override { return link->WriteAsync(std::move(data)); }
    QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength) override
    {
        return link->ReadAsync(std::move(CT), BufferLength);
    }
    QCoro::Task<QByteArray> DownloadLogData() override { return link->DownloadLogData(); }
    QCoro::Task<void> RemoveDevice(std::shared_ptr<BluetoothDevice> device) override
    {
        calls << QStringLiteral("RemoveDevice ") + device->Name;
        co_return;
    }
    void StopDeviceWatcher() override { calls << QStringLiteral("StopDeviceWatcher"); }
    void ClosePort() override
    {
        calls << QStringLiteral("ClosePort");
        link->ClosePort();
    }

private:
    std::shared_ptr<BluetoothLinux> link;
    QString robotPath;
};

// The id follows from the name: "WEXA-12" gets "id-WEXA-12". Two calls with one name therefore
// describe the same device, and another name makes another device, even though the same simulated
// robot answers both.
inline std::shared_ptr<BluetoothDevice> Robot(const QString &name, bool paired)
{
    auto device = std::make_shared<BluetoothDevice>();
    device->Name = name;
    device->Id = QStringLiteral("id-") + name;
    device->IsPaired = paired;
    return device;
}

class ConnectPageWorld : public testing::Test {
protected:
    void start(RobotOptions options = {})
    {
        ScreensTest::RemoveUserFiles();
        robot = std::make_unique<RobotLink>(std::move(options));
        bluetooth = std::make_shared<ScriptedBluetooth>(robot->link, robot->robot.PortPath());
        // Leaves the line closed so that the page's own connect is what opens it. This goes to the
        // link directly, so a "ClosePort" found in the recorded calls comes from the application.
        robot->link->ClosePort();
        ServiceRegistry::Register<IBluetooth>(bluetooth);
        ServiceRegistry::Register<IFileHandling>(files);
        SettingsViewModel::Instance().setSelectedTheme("Default");
        // A global that outlives each test; left true, it would carry update mode into the next
        // one.
        GlobalValues::firmwareUpdate = false;
        app = std::make_unique<App>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    }
    void TearDown() override
    {
        // The application goes first and its deferred deletes are run while the robot still
        // exists, so nothing of the page is left when the link goes. Warnings are judged last to
        // include those from the teardown.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        robot.reset();
        ServiceRegistry::Unregister<IFileHandling>();
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    }

    QQuickItem *page()
    {
        // Looked up afresh on each call, because navigation replaces the page and a kept pointer
        // would outlive the object it points to.
        return ScreensTest::Find<QQuickItem>(app->Window()->contentItem(), "navigationPage")
            ->property("currentPage")
            .value<QQuickItem *>();
    }
    Pages::ConnectPage *logic() { return page()->property("logic").value<Pages::ConnectPage *>(); }
    QQuickItem *item(const QString &objectName) { return ScreensTest::Find<QQuickItem>(page(), objectName); }
    QString text(const QString &objectName) { return item(objectName)->property("text").toString(); }
    bool shows(const QString &objectName) { return item(objectName)->isVisible(); }
    void click(const QString &objectName) { ScreensTest::Click(item(objectName)); }

    // Found, connected and read: the card's grid face.
    void connectTo(const QString &name)
    {
        bluetooth->found = { Robot(name, true) };
        click("searchButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic()->ViewModel()->BtDevices()->rowCount() == 1; }));
        // A row in the model does not yet mean an item on the screen, and a click needs the item's
        // final position.
        ASSERT_TRUE(ScreensTest::WaitForLayout(app->Window())) << "the row is made and placed";
        ScreensTest::Click(ScreensTest::Find<QQuickItem>(item("deviceListCell_" + name), "connectButton"));
        // Waits for the end of the flow and not for its success. A failed connect passes here too,
        // so the test has to check what the page shows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !RobotAction::Running(); }, 30000));
    }

    // Each face once, to be looked at, once the page has slid in: halfway it shows other colours.
    void render(const QString &name)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !ScreensTest::Find<QQuickItem>(app->Window()->contentItem(), "pageStack")
                        ->property("busy")
                        .toBool();
        }));
        ASSERT_TRUE(ScreensTest::WaitForSettledPopups(app->Window()));
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        const QImage shot = app->Window()->grabWindow();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
    }

    // Counts what reached the robot, and so includes repeats that the application sent after a
    // missing answer.
    int requestsOf(MessageType type)
    {
        int count = 0;
        // The second byte carries the type, and its lowest bit must be clear: a 6 can count, a 7
        // cannot. The cast to unsigned keeps bytes from 0x80 up from turning negative where char
        // is signed. Each packet needs at least two bytes.
        for (const QByteArray &packet : robot->ReceivedPackets())
            count += DataOverhead::GetMessageTypeFromUint(static_cast<uint8_t>(packet[1])) == type
                && (static_cast<uint8_t>(packet[1]) & 1) == 0;
        return count;
    }

    // Declared first, so it listens before the other members are built and until after they are
    // gone.
    ScreensTest::WarningCatcher warnings;
    std::unique_ptr<RobotLink> robot;
    std::shared_ptr<ScriptedBluetooth> bluetooth;
    const std::shared_ptr<FakeFileHandling> files = std::make_shared<FakeFileHandling>();
    std::unique_ptr<App> app;
};
