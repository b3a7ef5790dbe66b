// Both sensor-log decoders on arbitrary bytes: every input gives a list of records or an overflow
// error for a field out of range, and never reads past its end.
#include "FuzzSupport.h"
#include "link/DataOverhead.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    DiscardApplicationLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Every record stands at a start byte of its own.
    const qsizetype startBytes = input.count(static_cast<char>(DataOverhead::StartByte));
    AllowOnly<std::overflow_error>([&] {
        const auto records = DataOverhead().UnWrapLogData(input);
        if (records.size() > startBytes)
            std::abort();
    });
    AllowOnly<std::overflow_error>([&] {
        const auto records = DataOverhead().UnWrapLogData2(input);
        if (records.size() > startBytes)
            std::abort();
        // Every record, held back or not, takes the next number in its place.
        for (qsizetype i = 0; i < records.size(); ++i)
            if (records[i].Sample != i)
                std::abort();
    });
    return 0;
}
