#pragma once

#include "core/CancellationToken.h"

#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <coroutine>
#include <memory>
#include <utility>

// Suspends a coroutine until a device has news for it (bytes to read, or its write buffer drained),
// the device closes, or the token is cancelled. The coroutine resumes from the event loop, never
// inside the device's own signal, so it may read, close or replace the device freely.
class DeviceEventAwaiter {
public:
    enum class Event { BytesReadable, BytesWritten };

    DeviceEventAwaiter(QIODevice &device, Event event, CancellationToken token)
        : device(&device)
        , event(event)
        , token(std::move(token))
    {
    }

    bool await_ready() const
    {
        if (token.IsCancellationRequested() || !device->isOpen())
            return true;
        return event == Event::BytesReadable ? device->bytesAvailable() > 0 : device->bytesToWrite() == 0;
    }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        Waiting *state = waiting.get();
        const auto wake = [state, awaiting] {
            if (std::exchange(state->woken, true))
                return;
            QTimer::singleShot(0, [awaiting] { awaiting.resume(); });
        };
        if (event == Event::BytesReadable)
            QObject::connect(device, &QIODevice::readyRead, &state->connections, wake);
        else
            QObject::connect(device, &QIODevice::bytesWritten, &state->connections, wake);
        QObject::connect(device, &QIODevice::aboutToClose, &state->connections, wake);
        if (const Cancellation::State *cancellation = token.Notifier())
            QObject::connect(cancellation, &Cancellation::State::cancelled, &state->connections, wake);
    }

    void await_resume() const noexcept { }

private:
    // On the heap, so the awaiter may move while the coroutine waits.
    struct Waiting {
        QObject connections; // owns the connections: they end with the wait
        bool woken = false;
    };

    QIODevice *device;
    Event event;
    CancellationToken token;
    std::unique_ptr<Waiting> waiting = std::make_unique<Waiting>();
};
