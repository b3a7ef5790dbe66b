#pragma once

#include <cstdint>

// What the application knows of the robot at build time: the inclusive limits of the ten editable
// parameters in robot units, and the latest robot software version.
struct RobotSettings {
    // Centimetres. The high limit's name lacks its P: other code knows it by this name.
    static constexpr uint32_t LL_UPPER_DEPTH = 100;
    static constexpr uint32_t HH_UPPER_DETH = 3000;
    static constexpr uint32_t LL_LOWER_DEPTH = 100;
    static constexpr uint32_t HH_LOWER_DEPTH = 3000;
    static constexpr uint32_t LL_RUDDER_SPEED = 1000;
    static constexpr uint32_t HH_RUDDER_SPEED = 5000;
    // Centimetres per cycle.
    static constexpr uint32_t LL_MAX_ROBOT_SPEED = 10;
    static constexpr uint32_t HH_MAX_ROBOT_SPEED = 300;
    // Degrees.
    static constexpr uint32_t LL_MAX_ROLL = 10;
    static constexpr uint32_t HH_MAX_ROLL = 90;
    // Millidegrees.
    static constexpr uint32_t LL_RUDDER_WINDOW = 0;
    static constexpr uint32_t HH_RUDDER_WINDOW = 30000;
    // Centimetres.
    static constexpr uint32_t LL_SETPOINT_DELTA = 0;
    static constexpr uint32_t HH_SETPOINT_DELTA = 50;
    // Milliseconds.
    static constexpr uint32_t LL_TIMEOUT = 1000;
    static constexpr uint32_t HH_TIMEOUT = 60000;
    // Millidegrees.
    static constexpr uint32_t LL_MAX_DOWN_RUDDER_ANGLE = 5000;
    static constexpr uint32_t HH_MAX_DOWN_RUDDER_ANGLE = 15000;
    static constexpr uint32_t LL_MAX_UP_RUDDER_ANGLE = 5000;
    static constexpr uint32_t HH_MAX_UP_RUDDER_ANGLE = 15000;

    // The latest robot software version.
    static constexpr int32_t LATEST_FW_VERSION = 93;
};
