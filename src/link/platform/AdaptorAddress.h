#pragma once

#include <QString>
#include <cstdint>

// A Bluetooth adapter address as six lower-case two-digit hexadecimal groups joined by colons,
// the form device identifiers carry it in.
QString FormatAdaptorAddress(uint64_t address);
