#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What the platform knows of one Bluetooth device; a field is empty when the platform did not report it.
struct DeviceProperties {
    std::optional<bool> IsEnabled;
    std::optional<QString> Name;
    std::optional<bool> CanPair;
    std::optional<bool> IsPaired;
    std::optional<QString> DeviceAddress;
    std::optional<bool> IsConnected;
    std::optional<bool> IsPresent;
    std::optional<QDateTime> LastSeenTime;
    std::optional<int32_t> SignalStrength;
};

// A device as the search first reports it.
struct DeviceInformation {
    QString Id;
    QString Name;
    bool IsEnabled = false;
    DeviceProperties Properties;
};

// A later report of a device the search knows.
struct DeviceInformationUpdate {
    QString Id;
    DeviceProperties Properties;
};
