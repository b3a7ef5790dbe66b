#pragma once

#include "link/ReadDeviceConfig.h"
#include "link/ReadOperatingConfig.h"
#include "link/ReadSensor.h"
#include "link/WriteDeviceConfig.h"
#include "link/WriteOperatingConfig.h"
#include "link/WriteSensor.h"

#include <variant>

// Any record the framing reads from an answer or writes into a request. std::monostate is the null
// record: an answer that did not decode, or a request without payload. A variant keeps the records
// as values, and a record of the wrong kind shows in std::get_if instead of a cast. The log records
// are not here: their decoders return them by type.
using PayloadRecord = std::variant<std::monostate, Payloads::Read::DeviceConfig,
    Payloads::Read::OperatingConfig, Payloads::Read::Sensor, Payloads::Write::DeviceConfig,
    Payloads::Write::OperatingConfig, Payloads::Write::Sensor>;
