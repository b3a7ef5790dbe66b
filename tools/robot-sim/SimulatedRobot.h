#pragma once

#include "robot-sim/IncomingLine.h"
#include "robot-sim/LinePacer.h"
#include "robot-sim/PseudoTerminal.h"
#include "robot-sim/RobotFirmware.h"
#include "robot-sim/RobotOptions.h"

#include <QString>
#include <mutex>
#include <optional>
#include <thread>

// A simulated WEXA robot on the master side of its own pseudo-terminal. It runs on a thread of its
// own, so it answers whatever the application's event loop is doing. The line rate of its options holds
// both ways: its output leaves at that rate, and what the application writes reaches it at that rate.
class SimulatedRobot {
public:
    explicit SimulatedRobot(RobotOptions options);
    ~SimulatedRobot();
    SimulatedRobot(const SimulatedRobot &) = delete;
    SimulatedRobot &operator=(const SimulatedRobot &) = delete;

    // The serial port the application opens.
    QString PortPath() const { return terminal.SlavePath(); }

    // Runs f on the robot's firmware while the robot stands still, and gives its result.
    template <class F> auto WithFirmware(F &&f)
    {
        const std::lock_guard lock(firmwareLock);
        return f(firmware);
    }

private:
    using Clock = LinePacer::Clock;

    struct Wait {
        std::optional<Clock::time_point> until; // none: until something arrives
        bool forRoomToWrite = false;
    };

    void run();
    // Hands the firmware what has arrived, sends what may leave now and tells what to wait for next.
    Wait pump(Clock::time_point now);
    Wait sendOutput(Clock::time_point now);
    // False once the robot is asked to stop.
    bool waitFor(const Wait &wait);

    PseudoTerminal terminal;
    LinePacer pacer; // of the robot's output
    IncomingLine incoming;
    RobotFirmware firmware;
    std::mutex firmwareLock;
    bool lineIdle = true;
    int stopSignal = -1;
    std::thread worker;
};
