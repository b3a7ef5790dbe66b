/*
 * Checks that a task started without being awaited still has its exception delivered: to the
 * callback if one is given, otherwise to the application log.
 */
#include "storage/TaskExtensions.h"
#include "support/LogCapture.h"

#include <QTest>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace {

QCoro::Task<void> failLater(bool &started)
{
    // Set before the first suspension, so the caller can tell that the body began running inside
    // the launching call.
    started = true;
    QTimer timer;
    timer.start(std::chrono::milliseconds(1));
    // Suspends here, so the throw happens later, from the event loop.
    co_await timer;
    throw std::runtime_error("disk full");
}

// Waits in real time: a loaded machine may take a while to fire even a 1 ms timer.
template <class Done> void runEventsUntil(Done done)
{
    ASSERT_TRUE(QTest::qWaitFor(done, 10000));
}

} // namespace

TEST(TaskExtensions, FailureGoesToTheCallbackOrElseToTheLog)
{
    bool started = false;
    std::string reported;
    bool done = false;
    TaskExtensions::SafeFireAndForget(failLater(started), [&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(std::move(failure));
        } catch (const std::exception &error) {
            reported = error.what();
        }
        done = true;
    });
    EXPECT_TRUE(started);
    runEventsUntil([&] { return done; });
    EXPECT_EQ(reported, "disk full");

    // Created before the second launch, so that its starting offset lies ahead of the expected
    // entry.
    const LogCapture log;
    bool second = false;
    TaskExtensions::SafeFireAndForget(failLater(second));
    runEventsUntil([&] { return !log.Texts().isEmpty(); });
    EXPECT_EQ(log.Texts(), QStringList { "A background task failed: disk full" });
}
