#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

// The platform services (IBluetooth, IFileHandling, IDialogs), registered once at start-up and looked
// up at each use. Tests register fakes. Used on the user-interface thread only.
class ServiceRegistry {
public:
    template <class Service> static void Register(std::shared_ptr<Service> service)
    {
        services()[typeid(Service)] = std::move(service);
    }

    template <class Service> static void Unregister() { services().erase(typeid(Service)); }

    // Throws std::logic_error when nothing is registered for the service.
    template <class Service> static Service &Get()
    {
        const auto found = services().find(typeid(Service));
        if (found == services().end())
            throw std::logic_error(std::string("no service registered for ") + typeid(Service).name());
        return *std::static_pointer_cast<Service>(found->second);
    }

private:
    static std::map<std::type_index, std::shared_ptr<void>> &services()
    {
        static std::map<std::type_index, std::shared_ptr<void>> registered;
        return registered;
    }
};
