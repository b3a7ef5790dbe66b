#pragma once

#include "link/LinkEvent.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <type_traits>
#include <vector>

// Ends a handler whose page has left the screen while it waited.
class PageGone : public std::exception {
public:
    const char *what() const noexcept override { return "The page is no longer shown."; }
};

// The C++ side of one page of the shell: its handlers, its subscriptions to the link events and its
// view model, which the QML page binds to. The shell creates it when it shows the page and tells it
// when the page is replaced; from then on its subscriptions are gone, and a handler still waiting on
// a step ends at that step instead of touching the page again.
class PageObject : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell creates the page objects")

public:
    explicit PageObject(QObject *parent = nullptr);
    ~PageObject() override;

    // The page is on screen.
    virtual void OnAppearing() { }
    // The shell replaces the page: the subscriptions end and waiting handlers end at their next step.
    virtual void OnDisappearing();
    bool IsGone() const { return life->gone; }
    // Handlers started by Start that have not ended yet, the ones that outlive the page included:
    // what tests wait for instead of a time.
    int HandlersRunning() const { return *running; }

protected:
    // The handler runs only while the page is shown, also when the page leaves during a raise that
    // has already begun. Args comes from the event alone, so a lambda serves as the handler.
    template <class Args>
    void Subscribe(
        LinkEvent<Args> &event, std::type_identity_t<std::function<void(QObject *, const Args &)>> handler)
    {
        const typename LinkEvent<Args>::Subscription id
            = event.add([life = life, handler = std::move(handler)](QObject *sender, const Args &args) {
                  if (!life->gone)
                      handler(sender, args);
              });
        unsubscribers.push_back([&event, id] { event.remove(id); });
    }

    // Awaits one step of a handler: its result, or PageGone when the page left meanwhile. Every
    // co_await of a handler goes through here, so nothing after it runs on a page that is gone.
    template <class T> QCoro::Task<T> Step(QCoro::Task<T> step) { return whileShown(life, std::move(step)); }

    // Starts a handler from a button or an event. A failure that escapes it is logged and shown;
    // a handler ended by PageGone ends quietly.
    void Start(QCoro::Task<void> handler);

private:
    struct Life {
        std::atomic<bool> gone = false;
    };

    template <class T> static QCoro::Task<T> whileShown(std::shared_ptr<const Life> life, QCoro::Task<T> step)
    {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(step);
            if (life->gone)
                throw PageGone();
        } else {
            T result = co_await std::move(step);
            if (life->gone)
                throw PageGone();
            co_return result;
        }
    }

    void unsubscribe();
    static QCoro::Task<void> counted(QCoro::Task<void> handler, std::shared_ptr<int> running);

    std::shared_ptr<Life> life = std::make_shared<Life>();
    // Shared with the handlers, which can end after the page object.
    std::shared_ptr<int> running = std::make_shared<int>(0);
    std::vector<std::function<void()>> unsubscribers;
};
