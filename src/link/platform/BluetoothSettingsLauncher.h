#pragma once

// Opens the desktop's own Bluetooth settings: the first of GNOME Settings' Bluetooth panel, KDE System
// Settings' Bluetooth module, the Blueman manager and Cinnamon's Blueberry that is found on PATH.
// False when the desktop has none of them or it did not start.
namespace BluetoothSettingsLauncher {

bool Launch();

} // namespace BluetoothSettingsLauncher
