#pragma once

#include "link/DeviceInformation.h"
#include "link/platform/BluezAgent.h"
#include "link/platform/BluezObjects.h"
#include "link/platform/BluezProfile.h"

#include <QLocalSocket>
#include <memory>
#include <qcoro/qcorotask.h>

// The BlueZ client of the platform link: BlueZ's objects, our pairing agent and our Serial Port
// profile, and the calls the link makes with them.
class BluezLink {
public:
    // The outcome of a pairing that BlueZ ran to its end.
    enum class PairingResult { Paired, NotPaired };

    BluezObjects Objects;

    // The default adapter, when BlueZ runs and the adapter is powered; throws nothing.
    QCoro::Task<const BluezObjects::Adapter *> DefaultAdapter();
    // Pairs the device with our agent answering BlueZ. NotPaired for a pairing the robot or the user
    // refused, cancelled or let time out; throws Bluez::Error for other failures.
    QCoro::Task<PairingResult> Pair(QString devicePath);
    // The robot's Serial Port stream, or null when BlueZ could not open it this time.
    QCoro::Task<std::shared_ptr<QLocalSocket>> ConnectSerialPort(QString devicePath);
    // Undoes the pairing; BlueZ forgets the device. Throws Bluez::Error when BlueZ refuses.
    QCoro::Task<void> Unpair(QString devicePath);

private:
    BluezAgent agent;
    BluezProfile profile;
};
