/*
 * Builds a delay from a cancellation source with a time limit, resuming when its token reports the
 * cancellation.
 */
#include "link/platform/LinkDelay.h"

#include "core/CancellationToken.h"

#include <qcoro/qcorosignal.h>

QCoro::Task<void> LinkDelay(int milliseconds)
{
    const CancellationTokenSource source(milliseconds);
    const CancellationToken token = source.Token();
    if (!token.IsCancellationRequested())
        co_await qCoro(token.Notifier(), &Cancellation::State::cancelled);
}
