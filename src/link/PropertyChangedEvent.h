#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Property-change notification for a plain record that is not a QObject. Subscribers belong to one
// object: a copy of the record starts without any, so copying a record never makes it notify the
// original's subscribers. Used on one thread.
template <class Sender> class PropertyChangedEvent {
public:
    using Handler = std::function<void(const Sender &sender, const QString &propertyName)>;
    using Subscription = uint64_t;

    PropertyChangedEvent() = default;
    PropertyChangedEvent(const PropertyChangedEvent &) { }
    PropertyChangedEvent &operator=(const PropertyChangedEvent &) { return *this; }
    ~PropertyChangedEvent() = default;

    Subscription add(Handler handler)
    {
        handlers.emplace_back(++lastId, std::move(handler));
        return lastId;
    }

    void remove(Subscription id)
    {
        std::erase_if(handlers, [id](const auto &entry) { return entry.first == id; });
    }

    bool empty() const { return handlers.empty(); }

    void raise(const Sender &sender, const QString &propertyName) const
    {
        for (const auto &[id, handler] : handlers)
            handler(sender, propertyName);
    }

private:
    std::vector<std::pair<Subscription, Handler>> handlers;
    Subscription lastId = 0;
};
