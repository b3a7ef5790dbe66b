/*
 * Converts between stored record and plain configuration, both ways through CopySettings; Id and
 * Name stay behind.
 */
#include "storage/DatabaseOperatingConfig.h"

DatabaseOperatingConfig::DatabaseOperatingConfig(const Payloads::Read::OperatingConfig &Config)
    : Payloads::Read::OperatingConfig(CopySettings(Config))
{
}

Payloads::Read::OperatingConfig DatabaseOperatingConfig::GetBase() const
{
    return CopySettings(*this);
}
