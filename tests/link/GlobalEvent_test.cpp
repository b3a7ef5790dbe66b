/*
 * Checks LinkEvent, which calls its subscribed handlers in turn when raised, and the process-wide
 * events of GlobalEvent that are made of it. Adding returns the subscription that removal takes.
 * Handlers here capture local variables, so those put on a process-wide event must be removed
 * before their test ends.
 */
#include "link/GlobalEvent.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(GlobalEvent, RaisingWithoutSubscribersDoesNothing)
{
    LinkEvent<UpdateFWEventArgs> event;
    EXPECT_NO_THROW(event.raise(nullptr, UpdateFWEventArgs { true }));
}

TEST(GlobalEvent, SubscribersRunInOrderAndRemovalLeavesTheOthers)
{
    LinkEvent<UpdateFWEventArgs> event;
    QStringList calls;
    const auto a = event.add([&](QObject *, const UpdateFWEventArgs &) { calls << "A"; });
    event.add([&](QObject *, const UpdateFWEventArgs &) { calls << "B"; });
    event.raise(nullptr, {});
    EXPECT_EQ(calls, QStringList({ "A", "B" }));

    calls.clear();
    event.remove(a);
    event.remove(a); // absent: nothing happens
    event.raise(nullptr, {});
    EXPECT_EQ(calls, QStringList({ "B" }));
}

// A subscription stands for one call of add, not for the handler, so equal handlers are not
// merged.
TEST(GlobalEvent, SubscriberAddedTwiceIsCalledTwice)
{
    LinkEvent<UpdateFWEventArgs> event;
    int calls = 0;
    const auto handler = [&](QObject *, const UpdateFWEventArgs &) { ++calls; };
    event.add(handler);
    event.add(handler);
    event.raise(nullptr, {});
    EXPECT_EQ(calls, 2);
}

TEST(GlobalEvent, SubscriptionsFromManyThreadsAreNeverLost)
{
    LinkEvent<UpdateFWEventArgs> event;
    std::atomic<int> calls = 0;
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Each turn leaves one handler and removes another. A lost addition would bring the
            // final count below 1600, and a handler that survived its removal would add a million.
            for (int i = 0; i < 200; ++i) {
                const auto kept = event.add([&](QObject *, const UpdateFWEventArgs &) { ++calls; });
                const auto dropped
                    = event.add([&](QObject *, const UpdateFWEventArgs &) { calls += 1000000; });
                event.remove(dropped);
                (void)kept;
            }
        });
    // All threads must have ended before the raise, or handlers still to be added would be missed
    // in the count.
    for (auto &thread : threads)
        thread.join();
    event.raise(nullptr, {});
    EXPECT_EQ(calls.load(), 8 * 200);
}

TEST(GlobalEvent, FireHandlersReachTheirOwnEvent)
{
    bool status = false;
    const auto id
        = GlobalEvent::UpdateFW.add([&](QObject *, const UpdateFWEventArgs &args) { status = args.Status; });
    int connected = 0;
    const auto other = GlobalEvent::ConnectedToDevice.add(
        [&](QObject *, const ConnectedToDeviceEventArgs &) { ++connected; });
    GlobalEvent::FireUpdateFWHandler(nullptr, UpdateFWEventArgs { true });
    EXPECT_TRUE(status);
    // Raising one event must leave the handlers of the other alone.
    EXPECT_EQ(connected, 0);
    GlobalEvent::FireConntectedToDeviceHandler(nullptr, {});
    EXPECT_EQ(connected, 1);
    GlobalEvent::UpdateFW.remove(id);
    GlobalEvent::ConnectedToDevice.remove(other);
}
