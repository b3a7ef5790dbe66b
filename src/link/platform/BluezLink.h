#pragma once

#include "link/DeviceInformation.h"
#include "link/platform/BluezAgent.h"
#include "link/platform/BluezObjects.h"
#include "link/platform/BluezProfile.h"

#include <QLocalSocket>
#include <memory>
#include <qcoro/qcorotask.h>

// The BlueZ client of the platform link: BlueZ's objects, our pairing agent and our Serial Port
// profile, and the calls the link makes with them. The agent and the profile are registered at
// their first use, again after BlueZ came back, and unregistered when the link ends.
class BluezLink {
public:
    // How a pairing that BlueZ ran to its end came out.
    struct PairingOutcome {
        bool Paired = false;
        // BlueZ's error name when not paired.
        QString Error;
        // The user cancelled our prompt.
        bool UserDeclined = false;
    };

    BluezLink();

    BluezObjects Objects;

    // The default adapter, when BlueZ runs and the adapter is powered; throws nothing.
    QCoro::Task<const BluezObjects::Adapter *> DefaultAdapter();
    // Pairs the device with our agent answering BlueZ; its prompts name the robot. Not paired for a
    // pairing the robot or the user refused, cancelled or let time out; throws Bluez::Error for other
    // failures.
    QCoro::Task<PairingOutcome> Pair(QString devicePath, QString name);
    // The robot's Serial Port stream, or null when BlueZ could not open it this time (the reason is
    // logged). A connection BlueZ reports without handing a stream over is released in BlueZ.
    QCoro::Task<std::shared_ptr<QLocalSocket>> ConnectSerialPort(QString devicePath, QString name);
    // Ends BlueZ's side of the device's Serial Port link (its own copy of the socket); throws nothing.
    // Touches no BluezLink, so it may outlive the link.
    static QCoro::Task<void> ReleaseSerialPort(QString devicePath);
    // Undoes the pairing; BlueZ forgets the device. Throws Bluez::Error when BlueZ refuses.
    QCoro::Task<void> Unpair(QString devicePath);

    BluezProfile &Profile() { return profile; }

private:
    BluezAgent agent;
    BluezProfile profile;
};
