#pragma once

#include <cstdint>

// The robot's operating modes. A mode byte read from the robot is kept as it came, also when it
// names no member.
enum class OperatingMode : int32_t {
    STARTUP = 0,
    MANUAL_MODE = 1,
    BASIC_MODE = 2,
    BILGE_KEEL_MODE = 3,
    MODE_3 = 4,
    MODE_4 = 5,
    PICTURE_MODE = 6,
    BATTERY_LOW = 7,
    TIMEOUT = 8,
    DOWNLOAD_MODE = 9,
};
