/*
 * Cancels a shared state either on request or when its single-shot timer runs out; both paths end
 * in State::cancel.
 */
#include "core/CancellationToken.h"

#include <cmath>

void Cancellation::State::cancel()
{
    if (cancelled_)
        return;
    // Set before the signal, so a slot that asks or cancels again finds it done.
    cancelled_ = true;
    timer.stop();
    emit cancelled();
}

CancellationTokenSource::CancellationTokenSource()
    : state(std::make_shared<Cancellation::State>())
{
    state->timer.setSingleShot(true);
    state->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&state->timer, &QTimer::timeout, state.get(), &Cancellation::State::cancel);
}

CancellationTokenSource::CancellationTokenSource(int cancelAfterMilliseconds)
    : CancellationTokenSource()
{
    CancelAfter(cancelAfterMilliseconds);
}

void CancellationTokenSource::CancelAfter(int milliseconds)
{
    if (state->isCancelled())
        return;
    // Starting a running timer restarts it: the latest delay replaces the earlier one.
    state->timer.start(static_cast<int>(std::lround(milliseconds * TimeScale)));
}
