#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

// One robot as the device search reports it.
struct BluetoothDevice {
    QString Id;
    bool IsEnabled = false;
    QString Name;
    bool CanPair = false;
    bool IsPaired = false;
    QString DeviceAdress;
    bool IsConnected = false;
    bool IsPresent = false;
    int32_t GUID = 0;
    // Long past until the search sees the robot, so a robot never seen never counts as recent.
    QDateTime LastSeenTime = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    int32_t SignalStrength = 0;
};

// The live list of found robots; every event record and search result carries the same list.
using BluetoothDeviceList = QList<std::shared_ptr<BluetoothDevice>>;
