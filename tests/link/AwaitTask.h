#pragma once

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

// Runs the event loop until the task ends and gives its result.
template <class T> T Await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

namespace AwaitDetail {

template <class T> QCoro::Task<QString> errorOf(QCoro::Task<T> task)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

} // namespace AwaitDetail

// Runs the task to its end and gives the message of the error it raised; empty when it raised none.
// (Waiting alone would never end: an error skips the waiter's wake-up.)
template <class T> QString AwaitError(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(AwaitDetail::errorOf(std::move(task)));
}
