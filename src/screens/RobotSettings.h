#pragma once

#include <cstdint>

// What the application knows of the robot at build time.
struct RobotSettings {
    // The latest robot software version.
    static constexpr int32_t LATEST_FW_VERSION = 93;
};
