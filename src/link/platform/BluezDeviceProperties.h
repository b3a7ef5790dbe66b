#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

// What the link keeps of one org.bluez.Device1 object. A property BlueZ did not send, or sent with
// another type than its API documents, counts as missing.
struct BluezDevice {
    QString Address; // "AA:BB:CC:DD:EE:FF"; empty when missing or not an address
    QString Alias;
    QString AdapterPath;
    bool Paired = false;
    bool Connected = false;
    bool Blocked = false;
    std::optional<int32_t> Rssi; // present while the device is in range
    QStringList UUIDs;
};

// Applies a Device1 property map (from GetManagedObjects, InterfacesAdded or PropertiesChanged) and
// the names PropertiesChanged invalidated. True when the map carried a signal strength: the device
// was heard.
bool ApplyDeviceProperties(
    BluezDevice &device, const QVariantMap &changed, const QStringList &invalidated = {});

// True for six two-digit hexadecimal groups joined by colons.
bool IsBluetoothAddress(const QString &text);
