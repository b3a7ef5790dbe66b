/*
 * Checks that cancellation is shared by a source, its copies and its tokens, is signalled once,
 * and can come from a timer. The timed tests run the event loop through cancelledWithin with a
 * limit of 5000 ms, far above the delays used, so a slow machine does not fail them.
 */
#include "core/CancellationToken.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until the token is cancelled or the wait is up.
bool cancelledWithin(const CancellationToken &token, int milliseconds)
{
    // The delay fires from the event loop, so sleeping here would never let it happen.
    const QDeadlineTimer deadline(milliseconds);
    while (!token.IsCancellationRequested() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return token.IsCancellationRequested();
}

TEST(CancellationTokenSource, DefaultTokenIsNeverCancelled)
{
    const CancellationToken token;
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_EQ(token.Notifier(), nullptr);
}

TEST(CancellationTokenSource, CancelReachesEveryTokenAndCopyOnce)
{
    CancellationTokenSource source;
    const CancellationToken token = source.Token();
    CancellationTokenSource copy = source;
    // The spy must be connected before the first Cancel to count its signal; the second Cancel,
    // made through the other copy, must add none.
    QSignalSpy cancelled(token.Notifier(), &Cancellation::State::cancelled);
    copy.Cancel();
    source.Cancel();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(source.IsCancellationRequested());
    EXPECT_EQ(cancelled.count(), 1);
}

TEST(CancellationTokenSource, CancelAfterFiresFromTheEventLoop)
{
    const CancellationTokenSource source(50);
    EXPECT_FALSE(source.IsCancellationRequested());
    EXPECT_TRUE(cancelledWithin(source.Token(), 5000));
}

TEST(CancellationTokenSource, CancelAfterACancelStaysCancelled)
{
    CancellationTokenSource source;
    source.Cancel();
    source.CancelAfter(10);
    EXPECT_TRUE(source.IsCancellationRequested());
    // Connected after the first cancellation, so it would count only a repeated signal.
    QSignalSpy cancelled(source.Token().Notifier(), &Cancellation::State::cancelled);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(cancelled.count(), 0);
}

TEST(CancellationTokenSource, TimeScaleShortensTheDelay)
{
    // 600000 ms times 0.0001 is 60 ms, well within the limit. The scale is static, so it is
    // restored at once to leave other tests unaffected.
    CancellationTokenSource::TimeScale = 0.0001;
    const CancellationTokenSource source(600000);
    CancellationTokenSource::TimeScale = 1.0;
    EXPECT_TRUE(cancelledWithin(source.Token(), 5000));
}

TEST(CancellationTokenSource, TokenOutlivesItsSource)
{
    // The source is gone before its 20 ms have passed, so the token alone must keep the pending
    // cancellation alive.
    CancellationToken token;
    {
        const CancellationTokenSource source(20);
        token = source.Token();
    }
    EXPECT_TRUE(cancelledWithin(token, 5000));
}

} // namespace
