#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <type_traits>
#include <utility>

// Runs work on a thread of the given pool and hands its result, or the exception it threw, to
// whoever awaits the future; a coroutine that awaits it resumes on its own thread. Keep the call
// out of the co_await expression (gcc 12 mishandles lambda temporaries there): make the future in
// one statement and await it in the next.
template <class Work>
auto RunInBackground(QThreadPool &pool, Work work) -> QFuture<std::invoke_result_t<Work &>>
{
    using Result = std::invoke_result_t<Work &>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}
