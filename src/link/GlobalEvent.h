/*
 * Carries link and device-list events from senders to subscribers through static LinkEvent objects
 * shared by the whole process. A sender fills an argument struct and calls a Fire method, which
 * raises the matching event; subscribers attach to the public event directly. Handlers run one
 * after another on the sender's thread before the Fire method returns. A subscription stays until
 * it is removed, so an object that dies earlier must remove its own first.
 */
#pragma once

#include "link/BluetoothDevice.h"
#include "link/LinkEvent.h"
#include "link/SerialDeviceWEXA.h"

#include <QString>
#include <memory>

// The kind of a device-list change.
enum class Operation : int32_t { Added = 0, Updated = 1, Removed = 2, Completed = 3, Stopped = 4 };

// The pointer shares the sender's list, so handlers see its current content, not a snapshot. op
// starts as Added and has to be set for any other change.
struct DeviceListUpdatedEventArgs {
    std::shared_ptr<BluetoothDeviceList> DeviceList;
    Operation op = Operation::Added;
};

struct DeviceListCompletedEventArgs {
    std::shared_ptr<BluetoothDeviceList> DeviceList;
    Operation op = Operation::Added;
};

struct ConnectedToDeviceEventArgs {
    std::shared_ptr<BluetoothDevice> ExternalDevice;
    std::shared_ptr<SerialDeviceWEXA> InternalBluetoothModule;
};

// Serves both the connect and the remove event, so a handler can tell the two requests apart only
// by the event it subscribed to.
struct ConnectToDeviceEventArgs {
    std::shared_ptr<BluetoothDevice> Device;
};

struct UpdateFWEventArgs {
    // True while the robot is in firmware-update mode.
    bool Status = false;
};

struct LinkLostEventArgs {
    QString Reason;
};

// The event hub between the platform link, the device-list cells and the connect page.
class GlobalEvent {
public:
    static inline LinkEvent<DeviceListCompletedEventArgs> DeviceListSearchCompleted;
    static inline LinkEvent<DeviceListUpdatedEventArgs> DeviceListUpdated;
    static inline LinkEvent<ConnectedToDeviceEventArgs> ConnectedToDevice;
    static inline LinkEvent<UpdateFWEventArgs> UpdateFW;
    static inline LinkEvent<ConnectToDeviceEventArgs> StartedConnectToDevice;
    static inline LinkEvent<ConnectToDeviceEventArgs> StartedRemoveDevice;
    // The open link failed or its far end went away; the port is closed already.
    static inline LinkEvent<LinkLostEventArgs> LinkLost;

    // As in the other Fire methods, an exception from a handler reaches the caller and the
    // handlers after it are not called.
    static void FireDeviceListSearchCompleteHandler(QObject *sender, const DeviceListCompletedEventArgs &args)
    {
        DeviceListSearchCompleted.raise(sender, args);
    }
    static void FireDeviceListUpdatedHandler(QObject *sender, const DeviceListUpdatedEventArgs &args)
    {
        DeviceListUpdated.raise(sender, args);
    }
    static void FireConntectedToDeviceHandler(QObject *sender, const ConnectedToDeviceEventArgs &args)
    {
        ConnectedToDevice.raise(sender, args);
    }
    static void FireUpdateFWHandler(QObject *sender, const UpdateFWEventArgs &args)
    {
        UpdateFW.raise(sender, args);
    }
    static void FireConnectToDeviceHandler(QObject *sender, const ConnectToDeviceEventArgs &args)
    {
        StartedConnectToDevice.raise(sender, args);
    }
    static void FireRemoveDeviceHandler(QObject *sender, const ConnectToDeviceEventArgs &args)
    {
        StartedRemoveDevice.raise(sender, args);
    }
    static void FireLinkLostHandler(QObject *sender, const LinkLostEventArgs &args)
    {
        LinkLost.raise(sender, args);
    }
};
