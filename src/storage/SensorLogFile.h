#pragma once

#include "link/ReadDeviceConfig.h"
#include "link/ReadOperatingConfig.h"
#include "link/ReadSensorAndDiagnostics.h"
#include "link/ReadSensorMinimal.h"
#include "storage/LogHeader.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

// The sensor-data file: a quoted title naming the robot and its versions, the operating
// configuration as a header and a value line, then the records under their header line. UTF-8
// without a byte-order mark, CR LF after every line. The record layout follows the record class.
// Readers work on the file's bytes and throw CsvFormatError for a file that does not fit.
namespace SensorLogFile {

// What goes before the records.
struct Preamble {
    QString DeviceName;
    // The robot's versions; none when they were never read.
    std::optional<Payloads::Read::DeviceConfig> DeviceInfo;
    Payloads::Read::OperatingConfig Config;
};

// Hands the whole file to write, in pieces of about a mebibyte.
using Sink = std::function<void(std::string_view)>;
void Write(const Preamble &preamble, const QList<Payloads::Read::SensorMinimal> &records, const Sink &write);
void Write(
    const Preamble &preamble, const QList<Payloads::Read::SensorAndDiagnostics> &records, const Sink &write);

// The file's (hardware, software) versions as whole numbers: v1.2 is 12, v9.3 is 93.
std::pair<int32_t, int32_t> ReadVersions(std::string_view file);

QList<Payloads::Read::SensorMinimal> ReadMinimal(std::string_view file);
QList<Payloads::Read::SensorAndDiagnostics> ReadWithDiagnostics(std::string_view file);

// The title and the configuration lines.
LogHeader ReadHeader(std::string_view file);

} // namespace SensorLogFile
