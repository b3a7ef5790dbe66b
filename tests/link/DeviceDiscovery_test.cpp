/*
 * Drives a DeviceDiscovery by hand, with a fake watcher and a fixed clock, and checks which
 * devices it offers, which it merely keeps and which events it raises. The fixture runs one search
 * before a test body starts, so a watcher exists and is running; tests then call Added, Updated,
 * Removed and EnumerationCompleted themselves, as a watcher would. Handlers on the process-wide
 * events turn what is raised into short strings, and tests compare the whole list, so a surplus
 * event fails as surely as a lost one. The adaptor address is process-wide too, so both are
 * cleared up after a test.
 */
#include "link/DeviceDiscovery.h"
#include "link/GlobalValues.h"
#include "support/Await.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString Adaptor = QStringLiteral("00:1a:7d:da:71:13");

// The adaptor's part comes before the robot's. The discovery goes by that part: a device whose id
// names another adaptor is neither offered nor kept.
QString idOf(const QString &robotAddress)
{
    return QStringLiteral("Bluetooth#%1-%2").arg(Adaptor, robotAddress);
}

struct FakeWatcher : IDeviceWatcher {
    DeviceWatcherStatus status = DeviceWatcherStatus::Created;
    // False: Stop leaves the watcher stopping for ever, as one that aborted.
    bool stopsWhenAsked = true;
    int starts = 0;
    int stops = 0;
    DeviceWatcherStatus Status() const override { return status; }
    void Start() override
    {
        ++starts;
        status = DeviceWatcherStatus::Started;
    }
    // The status changes within the call and nothing is reported back, so a test that needs the
    // watcher's own report must call the discovery's Stopped itself.
    void Stop() override
    {
        ++stops;
        status = stopsWhenAsked ? DeviceWatcherStatus::Stopped : DeviceWatcherStatus::Stopping;
    }
};

// Records the discovery's events as "updated Added 2" (operation and list size) or "completed 1".
class Discovery : public testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before devices are added: while it is empty, the discovery neither keeps nor
        // offers what arrives.
        GlobalValues::CurrentBtAdaptorAddress = Adaptor;
        updated = GlobalEvent::DeviceListUpdated.add([this](
                                                         QObject *, const DeviceListUpdatedEventArgs &args) {
            // Indexed by the numeric value of Operation, so the names must stay in the order of
            // that enum.
            const char *names[] = { "Added", "Updated", "Removed", "Completed", "Stopped" };
            events << QStringLiteral("updated %1 %2").arg(names[int(args.op)]).arg(args.DeviceList->size());
            EXPECT_EQ(args.DeviceList, discovery.BtDevices());
        });
        completed = GlobalEvent::DeviceListSearchCompleted.add(
            [this](QObject *, const DeviceListCompletedEventArgs &args) {
                events << QStringLiteral("completed %1").arg(args.DeviceList->size());
                EXPECT_EQ(args.op, Operation::Completed);
            });
        // Makes the discovery create and start its watcher, so `watcher` is set and has one start
        // when a test body begins. The handlers are subscribed first, so an event raised by the
        // search itself would be recorded too.
        Await(discovery.SearchBluetoothDevicesAsync());
    }
    // The handlers capture this fixture. Left in the process-wide events, they would be called on
    // a destroyed object by the next test that raises one.
    void TearDown() override
    {
        GlobalEvent::DeviceListUpdated.remove(updated);
        GlobalEvent::DeviceListSearchCompleted.remove(completed);
        GlobalValues::CurrentBtAdaptorAddress.clear();
    }

    // A robot just seen: its last-seen time equals the discovery's clock, an age of zero.
    static DeviceInformation robot(const QString &address, const QString &name, bool paired = false)
    {
        DeviceInformation device { idOf(address), name, true, {} };
        device.Properties.IsPaired = paired;
        device.Properties.DeviceAddress = address;
        device.Properties.SignalStrength = -60;
        device.Properties.LastSeenTime = clock;
        return device;
    }
    // An update that reports the device as not present. Whether the device stays then depends on
    // `lastSeen`, which is left unset by default.
    static DeviceInformationUpdate silent(const QString &address, std::optional<QDateTime> lastSeen = {})
    {
        DeviceInformationUpdate update { idOf(address), {} };
        update.Properties.IsPresent = false;
        update.Properties.LastSeenTime = std::move(lastSeen);
        return update;
    }
    QStringList offeredNames() const
    {
        QStringList names;
        for (const auto &device : *discovery.BtDevices())
            names << device->Name;
        return names;
    }

    // The discovery reads the time from here. It stands still, so tests make an age by shifting a
    // last-seen time, not by waiting.
    static inline QDateTime clock = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    FakeWatcher *watcher = nullptr;
    DeviceDiscovery discovery { nullptr,
        [this](DeviceDiscovery &) {
            auto created = std::make_unique<FakeWatcher>();
            // The discovery owns the fake. This pointer only observes it and is overwritten if the
            // factory runs again, which is how a test can tell a restarted watcher from a new one.
            watcher = created.get();
            return created;
        },
        [] { return clock; } };
    QStringList events;
    LinkEvent<DeviceListUpdatedEventArgs>::Subscription updated = 0;
    LinkEvent<DeviceListCompletedEventArgs>::Subscription completed = 0;
};

TEST_F(Discovery, OffersUnpairedRobotsOfThisAdaptorAndKeepsEveryDeviceSeenThroughIt)
{
    discovery.Added(robot("aa:00:00:00:00:01", "WEXA 12"));
    discovery.Added(robot("aa:00:00:00:00:02", "wexa lower case"));
    discovery.Added(robot("aa:00:00:00:00:03", "Headset"));
    discovery.Added(robot("aa:00:00:00:00:04", "WEXA paired", true));
    discovery.Added(robot("aa:00:00:00:00:05", ""));
    DeviceInformation otherAdaptor = robot("aa:00:00:00:00:06", "WEXA elsewhere");
    otherAdaptor.Id = QStringLiteral("Bluetooth#11:22:33:44:55:66-aa:00:00:00:00:06");
    discovery.Added(otherAdaptor);

    // Four of the other devices fail on their name or on being paired but are still kept, so with
    // this one five are known. The device of the other adaptor is in neither list. Adding a device
    // that is not offered raises no event.
    EXPECT_EQ(offeredNames(), QStringList({ "WEXA 12" }));
    EXPECT_EQ(events, QStringList({ "updated Added 1" }));
    EXPECT_EQ(discovery.BTDevicesInfo().size(), 5);
    EXPECT_EQ(discovery.FindInformation(otherAdaptor.Id), nullptr);
    const BluetoothDevice &offered = *discovery.BtDevices()->first();
    EXPECT_EQ(offered.Id, idOf("aa:00:00:00:00:01"));
    EXPECT_EQ(offered.DeviceAdress, "aa:00:00:00:00:01");
    EXPECT_EQ(offered.SignalStrength, -60);
    EXPECT_EQ(offered.LastSeenTime, clock);
}

TEST_F(Discovery, MissingPropertiesTakeTheirDefaults)
{
    // The empty braces leave the optional properties unset. The offered device then holds plain
    // values, and its last-seen time is the epoch, a valid time, not a null one.
    discovery.Added({ idOf("aa:00:00:00:00:01"), "WEXA 1", false, {} });
    const BluetoothDevice &offered = *discovery.BtDevices()->first();
    EXPECT_FALSE(offered.CanPair);
    EXPECT_FALSE(offered.IsPaired);
    EXPECT_EQ(offered.DeviceAdress, "");
    EXPECT_EQ(offered.SignalStrength, 0);
    EXPECT_EQ(offered.GUID, 0);
    EXPECT_EQ(offered.LastSeenTime, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}

TEST_F(Discovery, NoAdaptorRecordedOffersNothing)
{
    // The search in SetUp ran with an adaptor recorded, so this also shows that the address is
    // read when a device arrives, not remembered from the start of the search.
    GlobalValues::CurrentBtAdaptorAddress.clear();
    discovery.Added(robot("aa:00:00:00:00:01", "WEXA 1"));
    EXPECT_TRUE(discovery.BTDevicesInfo().isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Discovery, DeviceNotOfferedAtFirstJoinsWhenAnUpdateFindsItPresent)
{
    discovery.Added(robot("aa:00:00:00:00:04", "WEXA paired", true));
    discovery.Added(robot("aa:00:00:00:00:02", "wexa lower case"));

    // Its own last-seen time does not count while it is not listed.
    discovery.Updated(silent("aa:00:00:00:00:04", clock));
    EXPECT_TRUE(discovery.BtDevices()->isEmpty());
    EXPECT_EQ(discovery.FindInformation(idOf("aa:00:00:00:00:04")), nullptr) << "not present: forgotten";

    // Presence is left unset, which counts as present: this update lists the robot although Added
    // passed over its name.
    DeviceInformationUpdate signal { idOf("aa:00:00:00:00:02"), {} };
    signal.Properties.SignalStrength = -70;
    discovery.Updated(signal);
    DeviceInformationUpdate present { idOf("aa:00:00:00:00:02"), {} };
    present.Properties.IsPresent = true;
    discovery.Updated(present); // listed already: no event
    EXPECT_EQ(offeredNames(), QStringList({ "wexa lower case" }));
    // The paired robot was forgotten without a "Removed" event, since it had never been in the
    // offered list.
    EXPECT_EQ(events, QStringList({ "updated Added 1" }));
}

// A listed device reported as not present stays while its age is below 60,000 ms. A time ahead of
// the clock gives a negative age, to which an hour is added: -10,000 becomes 3,590,000 and the
// device goes, while -3,570,000 becomes 30,000 and it stays.
TEST_F(Discovery, PresenceWindowAndItsCorrectionForClocksAhead)
{
    const struct {
        const char *what;
        qint64 lastSeenAgoMs;
        bool kept;
    } cases[] = {
        { "seen 59 s ago", 59000, true },
        { "seen 61 s ago", 61000, false },
        { "seen just under the window", 59999, true },
        { "seen exactly the window ago", 60000, false },
        { "seen 10 s ahead of the clock: 3,590,000 ms", -10000, false },
        { "seen 59 min 30 s ahead: 30 s after correction", -3570000, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new search empties the device lists, so one case can't leave its robot to the next.
        // The recorded strings belong to the fixture and have to be cleared separately.
        Await(discovery.SearchBluetoothDevicesAsync());
        events.clear();
        discovery.Added(robot("aa:00:00:00:00:01", "WEXA 1"));
        discovery.Updated(silent("aa:00:00:00:00:01", clock.addMSecs(-c.lastSeenAgoMs)));
        EXPECT_EQ(discovery.BtDevices()->size(), c.kept ? 1 : 0);
        EXPECT_EQ(discovery.BTDevicesInfo().size(), c.kept ? 1 : 0);
        // A device that stays raises no second event, although its last-seen time is changed, as
        // the check below shows.
        EXPECT_EQ(events,
            c.kept ? QStringList({ "updated Added 1" })
                   : QStringList({ "updated Added 1", "updated Removed 0" }));
        if (c.kept) {
            EXPECT_EQ(discovery.BtDevices()->first()->LastSeenTime, clock.addMSecs(-c.lastSeenAgoMs));
        }
    }
}

TEST_F(Discovery, UpdatesAndRemovalsOfUnknownDevices)
{
    discovery.Updated(silent("aa:00:00:00:00:09"));
    EXPECT_TRUE(events.isEmpty()) << "an update for a device never added is ignored";

    discovery.Added(robot("aa:00:00:00:00:01", "WEXA 1"));
    discovery.Removed(idOf("aa:00:00:00:00:09"));
    discovery.Removed(idOf("aa:00:00:00:00:01"));
    EXPECT_TRUE(discovery.BTDevicesInfo().isEmpty());
    // Removal raises an event even for an unknown id, here with the size still 1. These events
    // carry the operation Added, unlike the "Removed" of a device that falls out of the presence
    // window.
    EXPECT_EQ(events, QStringList({ "updated Added 1", "updated Added 1", "updated Added 0" }));
}

TEST_F(Discovery, SecondSearchRestartsTheWatcherWithEmptyLists)
{
    discovery.Added(robot("aa:00:00:00:00:01", "WEXA 1"));
    discovery.EnumerationCompleted();
    // Remembered before the search, because a second call of the factory would replace `watcher`.
    FakeWatcher *first = watcher;
    const auto list = Await(discovery.SearchBluetoothDevicesAsync());
    EXPECT_EQ(watcher, first) << "the same watcher is restarted";
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(first->starts, 2);
    EXPECT_TRUE(GlobalValues::DeviceWatchedRunning);
    EXPECT_EQ(list, discovery.BtDevices()) << "the one list, emptied";
    EXPECT_TRUE(list->isEmpty());
    EXPECT_TRUE(discovery.BTDevicesInfo().isEmpty());

    discovery.Added(robot("aa:00:00:00:00:02", "WEXA 2"));
    discovery.EnumerationCompleted();
    // Emptying the lists at the restart raises nothing: both sizes after it count from zero again.
    EXPECT_EQ(events, QStringList({ "updated Added 1", "completed 1", "updated Added 1", "completed 1" }));
    EXPECT_EQ(offeredNames(), QStringList({ "WEXA 2" }));
}

TEST_F(Discovery, WatcherThatNeverStopsIsNotRestartedAndTheSearchStillReturns)
{
    discovery.Added(robot("aa:00:00:00:00:01", "WEXA 1"));
    watcher->stopsWhenAsked = false;
    // The watcher stays at Stopping, so the search has to give up waiting by itself.
    const auto list = Await(discovery.SearchBluetoothDevicesAsync(), std::chrono::seconds(5));
    EXPECT_EQ(watcher->starts, 1);
    EXPECT_EQ(list->size(), 1) << "the lists are emptied only at a start";
}

TEST_F(Discovery, StopDeviceWatcherStopsOnlyARunningWatcher)
{
    // Has never searched, so its factory has not run and there is no watcher to stop.
    DeviceDiscovery fresh(nullptr, [](DeviceDiscovery &) { return std::make_unique<FakeWatcher>(); });
    EXPECT_NO_THROW(fresh.StopDeviceWatcher());

    discovery.StopDeviceWatcher();
    EXPECT_EQ(watcher->stops, 1);
    discovery.StopDeviceWatcher();
    EXPECT_EQ(watcher->stops, 1) << "a stopped watcher is left alone";
    // Stands in for the watcher's report, which the fake does not send; the running flag is
    // checked after it.
    discovery.Stopped();
    EXPECT_FALSE(GlobalValues::DeviceWatchedRunning);
}

} // namespace
