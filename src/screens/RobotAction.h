#pragma once

#include <optional>
#include <utility>

// One action with the robot at a time, across every page: a connect, a read, an upload, a download,
// an erase. The line lock keeps single exchanges apart; this keeps an action's exchanges together,
// so a click while another action runs (a second click, a card button during the connect) puts
// nothing on the line and is ignored.
class RobotAction {
public:
    // The action, or none while another one runs.
    static std::optional<RobotAction> TryBegin()
    {
        if (running)
            return std::nullopt;
        return RobotAction();
    }
    static bool Running() { return running; }

    RobotAction(RobotAction &&other) noexcept
        : owns(std::exchange(other.owns, false))
    {
    }
    RobotAction &operator=(RobotAction &&) = delete;
    RobotAction(const RobotAction &) = delete;
    RobotAction &operator=(const RobotAction &) = delete;
    ~RobotAction()
    {
        if (owns)
            running = false;
    }

private:
    RobotAction() { running = true; }

    bool owns = true;
    static inline bool running = false;
};
