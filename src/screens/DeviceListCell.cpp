/*
 * Turns the clicks on a cell's buttons into link events that carry the device concerned.
 */
#include "screens/DeviceListCell.h"

#include "link/GlobalEvent.h"

namespace DeviceListCell {

void ConnectButtonClicked(QObject *sender, const BluetoothDevice &bound, const QString &commandParameter)
{
    auto device = std::make_shared<BluetoothDevice>();
    device->Name = commandParameter;
    device->Id = bound.Id;
    GlobalEvent::FireConnectToDeviceHandler(sender, ConnectToDeviceEventArgs { std::move(device) });
}

// The event shares ownership, so the device stays alive while handlers run, even if one clears the
// list.
void RemoveButtonClicked(QObject *sender, std::shared_ptr<BluetoothDevice> bound)
{
    GlobalEvent::FireRemoveDeviceHandler(sender, ConnectToDeviceEventArgs { std::move(bound) });
}

} // namespace DeviceListCell
