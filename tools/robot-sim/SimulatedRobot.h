#pragma once

#include "robot-sim/IncomingLine.h"
#include "robot-sim/LinePacer.h"
#include "robot-sim/PseudoTerminal.h"
#include "robot-sim/RobotFirmware.h"
#include "robot-sim/RobotLine.h"
#include "robot-sim/RobotOptions.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// A simulated WEXA robot on the master side of its own pseudo-terminal, or on a stream it is given
// (its end of a socket pair standing in for a Bluetooth serial link). It runs on a thread of its
// own, so it answers whatever the application's event loop is doing. The line rate of its options holds
// both ways: its output leaves at that rate, and what the application writes reaches it at that rate.
class SimulatedRobot {
public:
    explicit SimulatedRobot(RobotOptions options);
    // Serves the connected stream at descriptor, which it takes over.
    SimulatedRobot(RobotOptions options, int streamDescriptor);
    ~SimulatedRobot();
    SimulatedRobot(const SimulatedRobot &) = delete;
    SimulatedRobot &operator=(const SimulatedRobot &) = delete;

    // The serial port the application opens; empty for a robot on a given stream.
    QString PortPath() const { return portPath; }
    // True once the application closed a given stream.
    bool LineEnded() const { return lineEnded; }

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

    SimulatedRobot(RobotOptions options, std::unique_ptr<RobotLine> line);

    std::unique_ptr<RobotLine> line;
    QString portPath;
    std::atomic<bool> lineEnded = false;
    LinePacer pacer; // of the robot's output
    IncomingLine incoming;
    RobotFirmware firmware;
    std::mutex firmwareLock;
    bool lineIdle = true;
    int stopSignal = -1;
    std::thread worker;
};
