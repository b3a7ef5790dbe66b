#include "storage/SensorLogFile.h"

#include "storage/Csv.h"
#include "storage/RecordColumns.h"

#include <QStringList>

namespace SensorLogFile {
namespace {

using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;

constexpr size_t PieceSize = 1 << 20;

constexpr RecordColumns<SensorMinimal, 13> MinimalColumns({ {
    { "Sample", &SensorMinimal::Sample },
    { "RTC", &SensorMinimal::RTC },
    { "SensorEulerH", &SensorMinimal::SensorEulerH },
    { "SensorEulerR", &SensorMinimal::SensorEulerR },
    { "SensorEulerP", &SensorMinimal::SensorEulerP },
    { "SensorGyrX", &SensorMinimal::SensorGyrX },
    { "SensorGyrY", &SensorMinimal::SensorGyrY },
    { "SensorGyrZ", &SensorMinimal::SensorGyrZ },
    { "SensorDepth", &SensorMinimal::SensorDepth },
    { "SensorDepthFiltered", &SensorMinimal::SensorDepthFiltered },
    { "SensorBattery", &SensorMinimal::SensorBattery },
    { "RudderAngle", &SensorMinimal::RudderAngle },
    { "CurrentSp", &SensorMinimal::CurrentSp },
} });

constexpr RecordColumns<SensorAndDiagnostics, 12> DiagnosticsColumns({ {
    { "Sample", &SensorAndDiagnostics::Sample },
    { "RTC", &SensorAndDiagnostics::RTC },
    { "SensorEulerH", &SensorAndDiagnostics::SensorEulerH },
    { "SensorEulerR", &SensorAndDiagnostics::SensorEulerR },
    { "SensorEulerP", &SensorAndDiagnostics::SensorEulerP },
    { "SensorDepth", &SensorAndDiagnostics::SensorDepth },
    { "SensorBattery", &SensorAndDiagnostics::SensorBattery },
    { "RudderAngle", &SensorAndDiagnostics::RudderAngle },
    { "CurrentSp", &SensorAndDiagnostics::CurrentSp },
    { "SensorDiagnostics", &SensorAndDiagnostics::SensorDiagnostics },
    { "ControlDiagnostics", &SensorAndDiagnostics::ControlDiagnostics },
    { "Ms_Timer", &SensorAndDiagnostics::Ms_Timer },
} });

const char ModeColumn[] = "OperationModeCurrent";

// The configuration's whole-number columns; the mode, a name, comes first in the file.
constexpr RecordColumns<OperationalParameters, 14> ParameterColumns({ {
    { "RudderSpeed", &OperationalParameters::RudderSpeed },
    { "MotorEncodeStepsPerDegree", &OperationalParameters::MotorEncodeStepsPerDegree },
    { "MotorEncoderPositionEndStopOne", &OperationalParameters::MotorEncoderPositionEndStopOne },
    { "MotorEncoderPositionEndStopTwo", &OperationalParameters::MotorEncoderPositionEndStopTwo },
    { "MaxRobotSpeed", &OperationalParameters::MaxRobotSpeed },
    { "MaxRoll", &OperationalParameters::MaxRoll },
    { "RudderWindow", &OperationalParameters::RudderWindow },
    { "Setpoint", &OperationalParameters::Setpoint },
    { "UpperDepth", &OperationalParameters::UpperDepth },
    { "LowerDepth", &OperationalParameters::LowerDepth },
    { "SetpointDelta", &OperationalParameters::SetpointDelta },
    { "Timeout", &OperationalParameters::Timeout },
    { "MaxDownRudderAngle", &OperationalParameters::MaxDownRudderAngle },
    { "MaxUpRudderAngle", &OperationalParameters::MaxUpRudderAngle },
} });

// The lowest firmware version of each record layout: the title of a file saved before the robot's
// versions were read names it, so the file opens again in its own layout.
constexpr uint16_t FirstMinimalVersion = 0;
constexpr uint16_t FirstDiagnosticsVersion = 7;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString modeName(OperatingMode mode)
{
    static const char *const names[] = { "STARTUP", "MANUAL_MODE", "BASIC_MODE", "BILGE_KEEL_MODE", "MODE_3",
        "MODE_4", "PICTURE_MODE", "BATTERY_LOW", "TIMEOUT", "DOWNLOAD_MODE" };
    const auto value = int32_t(mode);
    if (value >= 0 && value < int32_t(std::size(names)))
        return QLatin1String(names[value]);
    return QString::number(value);
}

void appendPreamble(std::string &out, const Preamble &preamble, uint16_t layoutVersion)
{
    const QString hardware
        = preamble.DeviceInfo ? preamble.DeviceInfo->HWVersion : Payloads::Read::DeviceConfig::VersionText(0);
    const QString software = preamble.DeviceInfo ? preamble.DeviceInfo->SWVersion
                                                 : Payloads::Read::DeviceConfig::VersionText(layoutVersion);
    Csv::AppendField(out,
        utf8(QStringLiteral("%1, HW Version: %2, SW Version: %3")
                 .arg(preamble.DeviceName, hardware, software)));
    out += Csv::LineEnd;

    out += ModeColumn;
    const auto &config = preamble.Config;
    const std::initializer_list<int64_t> values = { config.RudderSpeed, config.MotorEncodeStepsPerDegree,
        config.MotorEncoderPositionEndStopOne, config.MotorEncoderPositionEndStopTwo, config.MaxRobotSpeed,
        config.MaxRoll, config.RudderWindow, config.Setpoint, config.UpperDepth, config.LowerDepth,
        config.SetpointDelta, config.Timeout, config.MaxDownRudderAngle, config.MaxUpRudderAngle };
    out += ',';
    ParameterColumns.AppendHeader(out);
    Csv::AppendField(out, utf8(modeName(config.OperationModeCurrent)));
    for (const int64_t value : values) {
        out += ',';
        Csv::AppendNumber(out, value);
    }
    out += Csv::LineEnd;
}

template <class Record, size_t Count>
void write(const Preamble &preamble, const QList<Record> &records,
    const RecordColumns<Record, Count> &columns, uint16_t layoutVersion, const Sink &sink)
{
    std::string piece;
    piece.reserve(PieceSize + 256);
    appendPreamble(piece, preamble, layoutVersion);
    columns.AppendHeader(piece);
    for (const Record &record : records) {
        columns.AppendRecord(piece, record);
        if (piece.size() >= PieceSize) {
            sink(piece);
            piece.clear();
        }
    }
    sink(piece);
}

// The title's first field, split at its commas; at least three parts.
QStringList titleParts(Csv::Reader &reader)
{
    if (!reader.Next())
        throw CsvFormatError(QStringLiteral("The file is empty"));
    const QString title = text(reader.Fields().front());
    QStringList parts = title.split(QLatin1Char(','));
    if (parts.size() < 3)
        throw CsvFormatError(
            QStringLiteral("The title \"%1\" names no hardware and software version").arg(title));
    return parts;
}

// "HW Version: v1.2" gives 1.2: the text after the first ":" up to the next, and in it the text after
// the first "v" up to the next.
QString versionText(const QString &part)
{
    const QStringList afterColon = part.split(QLatin1Char(':'));
    const QStringList afterV = afterColon.size() < 2 ? QStringList() : afterColon[1].split(QLatin1Char('v'));
    if (afterV.size() < 2)
        throw CsvFormatError(QStringLiteral("\"%1\" holds no version of the form \": v1.2\"").arg(part));
    return afterV[1];
}

// The robot's name may hold commas: the versions are the last two parts of the title.
struct Title {
    QString DeviceName;
    QString Hardware;
    QString Software;
};

Title readTitle(Csv::Reader &reader)
{
    const QStringList parts = titleParts(reader);
    return { parts.mid(0, parts.size() - 2).join(QLatin1Char(',')), versionText(parts[parts.size() - 2]),
        versionText(parts.last()) };
}

int32_t versionNumber(const QString &version)
{
    QString digits = version;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot < 0)
        throw CsvFormatError(QStringLiteral("The version \"%1\" has no \".\"").arg(version));
    digits.remove(dot, 1);
    const std::optional<int32_t> number = Csv::ParseInt32(utf8(digits));
    if (!number)
        throw CsvFormatError(QStringLiteral("The version \"%1\" is not a number").arg(version));
    return *number;
}

// A title names the robot: its first field begins with "WEXA", or reads as the title this file's
// writer makes for a robot of another name.
bool isTitle(const Csv::Reader &firstLine)
{
    const std::string_view first = firstLine.Fields().front();
    return first.starts_with("WEXA") || first.find(", HW Version: ") != std::string_view::npos;
}

template <class Record, size_t Count>
QList<Record> readRecords(std::string_view file, const RecordColumns<Record, Count> &columns)
{
    Csv::Reader reader(file);
    if (!reader.Next())
        throw CsvFormatError(QStringLiteral("The file is empty"));
    if (isTitle(reader)) {
        reader.Next();
        reader.Next();
        return columns.ReadAll(reader);
    }
    // Without a title the first line is the header.
    Csv::Reader fromTheTop(file);
    return columns.ReadAll(fromTheTop);
}

} // namespace

void Write(const Preamble &preamble, const QList<SensorMinimal> &records, const Sink &write)
{
    SensorLogFile::write(preamble, records, MinimalColumns, FirstMinimalVersion, write);
}

void Write(const Preamble &preamble, const QList<SensorAndDiagnostics> &records, const Sink &write)
{
    SensorLogFile::write(preamble, records, DiagnosticsColumns, FirstDiagnosticsVersion, write);
}

std::pair<int32_t, int32_t> ReadVersions(std::string_view file)
{
    Csv::Reader reader(file);
    const Title title = readTitle(reader);
    return { versionNumber(title.Hardware), versionNumber(title.Software) };
}

QList<SensorMinimal> ReadMinimal(std::string_view file)
{
    return readRecords(file, MinimalColumns);
}

QList<SensorAndDiagnostics> ReadWithDiagnostics(std::string_view file)
{
    return readRecords(file, DiagnosticsColumns);
}

LogHeader ReadHeader(std::string_view file)
{
    Csv::Reader reader(file);
    const Title title = readTitle(reader);
    LogHeader header;
    header.SerialNumber = title.DeviceName;
    header.HardwareVersion = title.Hardware;
    header.FirmwareVersion = title.Software;
    if (!reader.Next())
        throw CsvFormatError(QStringLiteral("The file ends before the header of its configuration"));
    const auto positions = ParameterColumns.Locate(reader);
    const auto &names = reader.Fields();
    const auto mode = std::find(names.begin(), names.end(), std::string_view(ModeColumn));
    if (mode == names.end())
        throw CsvFormatError(reader.LineNumber(), QStringLiteral(": the header has no column ") + ModeColumn);
    const size_t modePosition = size_t(mode - names.begin());
    const size_t headerSize = names.size();
    if (!reader.Next())
        return header;
    header.OperationalParameters = ParameterColumns.Read(reader, positions, headerSize);
    header.OperationalParameters->OperationModeCurrent = text(reader.Fields()[modePosition]);
    return header;
}

} // namespace SensorLogFile
