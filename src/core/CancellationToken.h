#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

class CancellationTokenSource;

namespace Cancellation {

// Shared by a source and its tokens; emits cancelled() once, on the thread the source lives on.
class State : public QObject {
    Q_OBJECT
public:
    bool isCancelled() const { return cancelled_; }
    void cancel();

signals:
    void cancelled();

private:
    friend class ::CancellationTokenSource;
    bool cancelled_ = false;
    QTimer timer;
};

} // namespace Cancellation

// A read-only view of a cancellation source; cheap to copy. A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancellationRequested() const { return state && state->isCancelled(); }
    // Emits cancelled() when the source is cancelled; null for a token that can never be cancelled.
    const Cancellation::State *Notifier() const { return state.get(); }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Cancellation::State> state)
        : state(std::move(state))
    {
    }
    std::shared_ptr<Cancellation::State> state;
};

// Cancels its tokens on request or after a time. Every time limit of the link comes from one of these.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    explicit CancellationTokenSource(int cancelAfterMilliseconds);

    void Cancel() { state->cancel(); }
    void CancelAfter(int milliseconds);
    bool IsCancellationRequested() const { return state->isCancelled(); }
    CancellationToken Token() const { return CancellationToken(state); }

    // Scales every CancelAfter delay; tests shorten the link's time limits through it, the application
    // never sets it.
    static inline double TimeScale = 1.0;

private:
    std::shared_ptr<Cancellation::State> state;
};
