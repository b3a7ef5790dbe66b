#include "link/LineLock.h"

#include <QTimer>

LineLock::Hold &LineLock::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        Release();
        owns = std::exchange(other.owns, false);
    }
    return *this;
}

void LineLock::Hold::Release()
{
    if (std::exchange(owns, false))
        handOver();
}

bool LineLock::Turn::await_ready() const noexcept
{
    if (held)
        return false;
    held = true;
    return true;
}

void LineLock::Turn::await_suspend(std::coroutine_handle<> waiting)
{
    waiters.push_back(waiting);
}

QCoro::Task<LineLock::Hold> LineLock::Acquire()
{
    co_await Turn {};
    co_return Hold(true);
}

// The line passes straight to the next waiter, so nobody can slip in between; the waiter resumes from
// the event loop, never inside the releasing caller.
void LineLock::handOver()
{
    if (waiters.empty()) {
        held = false;
        return;
    }
    const std::coroutine_handle<> next = waiters.front();
    waiters.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}
