#pragma once

#include "link/GlobalValues.h"
#include "link/IBluetooth.h"
#include "link/IDialogs.h"
#include "link/ServiceRegistry.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/SimulatedRobot.h"
#include "support/FakeDialogs.h"

#include <memory>

// The simulated robot on one end of a real pseudo-terminal and the application's platform link on
// the other, registered as the services the link code looks up, with scripted dialogs.
struct RobotLink {
    SimulatedRobot robot;
    std::shared_ptr<BluetoothLinux> link = std::make_shared<BluetoothLinux>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();

    explicit RobotLink(RobotOptions options = {})
        : robot(std::move(options))
    {
        link->OpenSerialPort(robot.PortPath());
        ServiceRegistry::Register<IBluetooth>(link);
        ServiceRegistry::Register<IDialogs>(dialogs);
        GlobalValues::MaxRetries = 5;
    }

    ~RobotLink()
    {
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IDialogs>();
    }

    QList<QByteArray> ReceivedPackets()
    {
        return robot.WithFirmware([](RobotFirmware &firmware) { return firmware.ReceivedPackets(); });
    }
};
