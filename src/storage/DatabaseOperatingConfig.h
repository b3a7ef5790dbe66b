#pragma once

#include "link/ReadOperatingConfig.h"

#include <QString>
#include <cstdint>

// A named operating configuration as the configuration database stores it.
class DatabaseOperatingConfig : public Payloads::Read::OperatingConfig {
public:
    // The row key; 0 while the record is not stored.
    int32_t Id = 0;
    // Unique in the table; letter case counts. Null until set.
    QString Name;

    DatabaseOperatingConfig() = default;
    // The settings of Config; the motor-encoder readings stay 0.
    explicit DatabaseOperatingConfig(const Payloads::Read::OperatingConfig &Config);

    // A plain operating configuration with the settings of this record; the motor-encoder readings are 0.
    Payloads::Read::OperatingConfig GetBase() const;
};
