#pragma once

#include "core/IDialogs.h"
#include "core/ServiceRegistry.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/GlobalValues.h"
#include "link/IBluetooth.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/SimulatedRobot.h"
#include "support/Await.h"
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

    QByteArray ReceivedBytes()
    {
        return robot.WithFirmware([](RobotFirmware &firmware) { return firmware.ReceivedBytes(); });
    }

    // Writes the bytes and waits until the robot has taken them all and whatever it said in return has
    // left it; false when that does not happen within five seconds.
    bool SendAndSettle(const QByteArray &bytes)
    {
        const qsizetype expected = ReceivedBytes().size() + bytes.size();
        return Await(link->WriteAsync(bytes)) && ProcessEventsUntil([this, expected] {
            return robot.WithFirmware([expected](RobotFirmware &firmware) {
                return firmware.ReceivedBytes().size() == expected && !firmware.HasPendingOutput();
            });
        });
    }

    static QByteArray BootloaderCommand()
    {
        return DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::Bootloader);
    }

    // Sends the bootloader command after `before` and waits until the robot has entered firmware-update
    // mode and said so; false when it did not.
    bool EnterFirmwareUpdateMode(const QByteArray &before = {})
    {
        return SendAndSettle(before + BootloaderCommand())
            && robot.WithFirmware([](RobotFirmware &firmware) { return firmware.InFirmwareUpdateMode(); });
    }
};
