#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One multicast event of the event hub. Subscribing and unsubscribing are safe from any thread: the
// new subscriber list is built from the current one and installed by compare-and-swap. Raising reads
// the list once and calls the subscribers in subscription order on the raising thread.
template <class Args> class LinkEvent {
public:
    using Handler = std::function<void(QObject *sender, const Args &args)>;
    // Identifies one subscription; std::function has no equality to find a subscriber by.
    using Subscription = uint64_t;

    Subscription add(Handler handler)
    {
        const Subscription id = nextId.fetch_add(1) + 1;
        // Copied, not moved: a lost compare-and-swap runs the change again.
        update([&](List &list) { list.push_back({ id, handler }); });
        return id;
    }

    // Removing a subscription that is not there does nothing.
    void remove(Subscription id)
    {
        update([&](List &list) { std::erase_if(list, [id](const Entry &entry) { return entry.id == id; }); });
    }

    void raise(QObject *sender, const Args &args) const
    {
        const std::shared_ptr<const List> current = subscribers.load();
        if (!current)
            return;
        for (const Entry &entry : *current)
            entry.handler(sender, args);
    }

private:
    struct Entry {
        Subscription id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class Change> void update(Change change)
    {
        std::shared_ptr<const List> current = subscribers.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            change(*copy);
            next = std::move(copy);
        } while (!subscribers.compare_exchange_weak(current, next));
    }

    std::atomic<std::shared_ptr<const List>> subscribers;
    std::atomic<Subscription> nextId = 0;
};
