// Answer packets and payload records from arbitrary bytes: every input gives a record, null, an
// index error for a payload too short for its record or an overflow error for a field out of range.
#include "FuzzSupport.h"
#include "link/DataOverhead.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    DiscardApplicationLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    AllowOnly<std::out_of_range, std::overflow_error>([&] {
        const PayloadRecord record = DataOverhead::UnWrapDataOverHead(input);
        if (const auto *config = std::get_if<Payloads::Read::DeviceConfig>(&record))
            (void)config->ToString();
    });
    AllowOnly<std::out_of_range>([&] { (void)Payloads::Read::DeviceConfig::ReadFromByteArray(input); });
    AllowOnly<std::out_of_range>([&] { (void)Payloads::Read::OperatingConfig::ReadFromByteArray(input); });
    AllowOnly<std::out_of_range>([&] { (void)Payloads::Write::DeviceConfig::ReadFromByteArray(input); });
    AllowOnly<std::out_of_range, std::overflow_error>(
        [&] { (void)Payloads::Read::Sensor::ReadFromByteArray(input); });
    return 0;
}
