#pragma once

// The platform's device search: it reports the devices near the adapter to its discovery until it
// is stopped.
enum class DeviceWatcherStatus { Created, Started, EnumerationCompleted, Stopping, Stopped, Aborted };

class IDeviceWatcher {
public:
    virtual ~IDeviceWatcher() = default;
    virtual DeviceWatcherStatus Status() const = 0;
    virtual void Start() = 0;
    // Returns at once; the watcher reports Stopped when it has.
    virtual void Stop() = 0;
};
