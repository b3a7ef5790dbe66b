#pragma once

#include <cstdint>

// The kind of a packet; its value sits in bits 7..1 of the type byte. Echo is also the kind of any
// answer whose type value is above 6.
enum class MessageType : int32_t {
    Device_Config = 0,
    Operating_Config = 1,
    Sensor_Data = 2,
    Diagnostics = 3,
    All = 4,
    Download = 5,
    Firmware = 6,
    Echo = 7,
};
