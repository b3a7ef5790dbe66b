#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <string>
#include <type_traits>

// The longest a test waits for a task before it fails instead of hanging.
inline constexpr std::chrono::milliseconds AwaitLimit = std::chrono::seconds(60);

// A task that did not end within its limit; the test has failed already.
class AwaitTimeout : public std::exception {
public:
    explicit AwaitTimeout(std::chrono::milliseconds limit)
        : message("The awaited task did not end within " + std::to_string(limit.count()) + " ms.")
    {
    }
    const char *what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

namespace AwaitDetail {

template <class T> struct Result {
    std::optional<T> value;
};
template <> struct Result<void> {
};

template <class T> struct Run : Result<T> {
    std::exception_ptr error;
    bool ended = false;
    QEventLoop *loop = nullptr;
};

// Holds the run by a shared pointer: a task abandoned at its time limit may still end later.
template <class T> QCoro::Task<void> Follow(QCoro::Task<T> task, std::shared_ptr<Run<T>> run)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            run->value.emplace(co_await std::move(task));
    } catch (...) {
        run->error = std::current_exception();
    }
    run->ended = true;
    if (run->loop)
        run->loop->quit();
}

} // namespace AwaitDetail

// Runs the event loop until the task ends and gives its result, or throws the exception it ended
// with. A task still running after `limit` fails the test and throws AwaitTimeout. (QCoro::waitFor
// never returns from a task that throws.)
template <class T> T Await(QCoro::Task<T> &&task, std::chrono::milliseconds limit = AwaitLimit)
{
    const auto run = std::make_shared<AwaitDetail::Run<T>>();
    const QCoro::Task<void> following = AwaitDetail::Follow(std::move(task), run);
    if (!run->ended) {
        QEventLoop loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        run->loop = &loop;
        loop.exec();
        run->loop = nullptr;
    }
    if (!run->ended) {
        ADD_FAILURE() << AwaitTimeout(limit).what();
        throw AwaitTimeout(limit);
    }
    if (run->error)
        std::rethrow_exception(run->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*run->value);
}

// Runs the event loop until `done` holds or `limit` has passed; whether it holds. For conditions that
// no event announces, such as the simulated robot's state or bytes at a pseudo-terminal's far end.
inline bool ProcessEventsUntil(
    const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
