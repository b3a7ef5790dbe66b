// The sensor-data file readers on any bytes: each either reads the file or throws CsvFormatError.
// Records that were read are written again and must read back the same.
#include "storage/Csv.h"
#include "storage/SensorLogFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Compares the records' bytes, so the record types need no equality operator of their own.
template <class Record> bool sameRecords(const QList<Record> &a, const QList<Record> &b)
{
    // Must come first: the loop indexes b by a's size.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Record)) != 0)
            return false;
    return true;
}

// The first read may reject the input, which ends the case quietly. The second read stands outside
// the try, so a CsvFormatError on text that Write itself produced escapes and stops the fuzzer,
// just as a differing record aborts it.
template <class Record, class Read> void readAndWriteAgain(std::string_view file, Read read)
{
    QList<Record> records;
    try {
        records = read(file);
    } catch (const CsvFormatError &) {
        return;
    }
    std::string written;
    const SensorLogFile::Preamble preamble { QStringLiteral("WEXA fuzz"), std::nullopt, {} };
    SensorLogFile::Write(preamble, records, [&](std::string_view piece) { written += piece; });
    if (!sameRecords(read(written), records))
        std::abort();
}

// Drops the result and swallows only CsvFormatError; an exception of another type still ends the
// run.
template <class Read> void readOnly(std::string_view file, Read read)
{
    try {
        read(file);
    } catch (const CsvFormatError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    // Each reader gets the same bytes, and one rejecting them does not keep the next from running.
    readOnly(file, SensorLogFile::ReadVersions);
    readOnly(file, SensorLogFile::ReadHeader);
    readAndWriteAgain<Payloads::Read::SensorMinimal>(file, SensorLogFile::ReadMinimal);
    readAndWriteAgain<Payloads::Read::SensorAndDiagnostics>(file, SensorLogFile::ReadWithDiagnostics);
    return 0;
}
