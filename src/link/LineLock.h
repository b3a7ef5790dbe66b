#pragma once

#include <coroutine>
#include <deque>
#include <qcoro/qcorotask.h>

// The robot's one line carries one exchange at a time: answers are matched to requests only by their
// order. Every use of the line (request exchange, drain, log download, firmware upload, command
// write) holds the lock for its whole length, so a second caller waits until the first has ended.
// Waiters get the line in the order they asked for it. User-interface thread only.
class LineLock {
public:
    // Owns the line until released or destroyed.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold &&other) noexcept
            : owns(std::exchange(other.owns, false))
        {
        }
        Hold &operator=(Hold &&other) noexcept;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        ~Hold() { Release(); }

        void Release();

    private:
        friend class LineLock;
        explicit Hold(bool owns)
            : owns(owns)
        {
        }
        bool owns = false;
    };

    // Resumes once the line is free, from the event loop when it had to wait.
    static QCoro::Task<Hold> Acquire();

private:
    struct Turn {
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept { }
    };

    static void handOver();

    static inline bool held = false;
    static inline std::deque<std::coroutine_handle<>> waiters;
};
