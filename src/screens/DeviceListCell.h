#pragma once

#include "link/BluetoothDevice.h"

#include <QObject>
#include <QString>
#include <memory>

// What the buttons of one cell of the found-robot list ask for, through the link events.
namespace DeviceListCell {

// A new device holding only the clicked name and the bound device's identifier.
void ConnectButtonClicked(QObject *sender, const BluetoothDevice &bound, const QString &commandParameter);
// The bound device itself, not a copy.
void RemoveButtonClicked(QObject *sender, std::shared_ptr<BluetoothDevice> bound);

} // namespace DeviceListCell
