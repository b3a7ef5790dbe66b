/*
 * Checks the Await helper and ProcessEventsUntil with small coroutines that answer, fail or wait
 * for a cancellation. A result or an error has to reach the caller, and a wait that does not end
 * has to stop at its limit.
 */
#include "core/CancellationToken.h"
#include "support/Await.h"

#include <QTimer>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, int answer)
{
    co_await QCoro::sleepFor(delay);
    co_return answer;
}

QCoro::Task<void> failAfter(std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
    throw std::runtime_error("Device is not responding");
}

QCoro::Task<int> answerOnceCancelled(CancellationToken token)
{
    co_await qCoro(token.Notifier(), &Cancellation::State::cancelled);
    co_return 1;
}

// The error is raised before any suspension; the co_return that is never reached is what makes
// this function a coroutine.
QCoro::Task<int> failAtOnce()
{
    throw std::length_error("too long");
    co_return 0;
}

TEST(Await, GivesTheResultOfATaskThatWaits)
{
    EXPECT_EQ(Await(answerAfter(20ms, 42)), 42);
    EXPECT_EQ(Await(answerAfter(0ms, 7)), 7);
}

TEST(Await, ErrorReachesTheTestWhetherTheTaskWaitedOrNot)
{
    EXPECT_THAT([] { Await(failAfter(20ms)); },
        testing::ThrowsMessage<std::runtime_error>(testing::StrEq("Device is not responding")));
    EXPECT_THROW(Await(failAtOnce()), std::length_error);
}

TEST(Await, TaskThatDoesNotEndFailsTheTestAtItsLimit)
{
    CancellationTokenSource release;
    // The time-out has to do two things, record a test failure with this message and throw
    // AwaitTimeout, so the two checks are nested.
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(Await(answerOnceCancelled(release.Token()), 50ms), AwaitTimeout),
        "The awaited task did not end within 50 ms.");
    // The abandoned task may still end later, and does so harmlessly.
    release.Cancel();
    QCoreApplication::processEvents();
}

TEST(ProcessEventsUntil, RunsTheEventLoopUntilTheConditionHolds)
{
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    EXPECT_TRUE(ProcessEventsUntil([&fired] { return fired; }));
    // A condition that stays false gives false after 30 ms.
    EXPECT_FALSE(ProcessEventsUntil([] { return false; }, 30ms));
}

} // namespace
