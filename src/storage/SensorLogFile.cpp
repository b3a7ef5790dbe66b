#include "storage/SensorLogFile.h"

#include "core/OutsideText.h"
#include "link/OperatingConfigFields.h"
#include "storage/Csv.h"
#include "storage/RecordColumns.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <tuple>

namespace SensorLogFile {
namespace {

using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;

constexpr size_t PieceSize = 1 << 20;

// A log record's columns: every field of its table, in table order.
template <class Record, class Table> constexpr auto columnsOf(const Table &table)
{
    return std::apply(
        [](const auto &...field) {
            return RecordColumns<Record, sizeof...(field)>({ { { field.Name, field.Member }... } });
        },
        table);
}

constexpr auto MinimalColumns = columnsOf<SensorMinimal>(Payloads::Read::SensorMinimalFields);
constexpr auto DiagnosticsColumns
    = columnsOf<SensorAndDiagnostics>(Payloads::Read::SensorAndDiagnosticsFields);

using OperatingConfigFields::Role;

// The configuration's first column is the mode, written by its name.
constexpr std::string_view ModeColumn = std::get<0>(OperatingConfigFields::Fields).Name;
static_assert(std::get<0>(OperatingConfigFields::Fields).Kind == Role::Mode);
constexpr size_t ParameterCount = OperatingConfigFields::Count - 1;

// The members of OperationalParameters that hold the configuration's fields after the mode, in order.
constexpr std::array<int32_t OperationalParameters::*, ParameterCount> ParameterMembers = {
    &OperationalParameters::RudderSpeed,
    &OperationalParameters::MotorEncodeStepsPerDegree,
    &OperationalParameters::MotorEncoderPositionEndStopOne,
    &OperationalParameters::MotorEncoderPositionEndStopTwo,
    &OperationalParameters::MaxRobotSpeed,
    &OperationalParameters::MaxRoll,
    &OperationalParameters::RudderWindow,
    &OperationalParameters::Setpoint,
    &OperationalParameters::UpperDepth,
    &OperationalParameters::LowerDepth,
    &OperationalParameters::SetpointDelta,
    &OperationalParameters::Timeout,
    &OperationalParameters::MaxDownRudderAngle,
    &OperationalParameters::MaxUpRudderAngle,
};

// The configuration's whole-number columns, named by the configuration's fields.
constexpr auto ParameterColumns = [] {
    using Columns = RecordColumns<OperationalParameters, ParameterCount>;
    std::array<Columns::Column, ParameterCount> columns {};
    size_t at = 0;
    OperatingConfigFields::ForEach([&](const auto &field) {
        if (field.Kind != Role::Mode) {
            columns[at] = { field.Name, ParameterMembers[at] };
            ++at;
        }
    });
    return Columns(columns);
}();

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

// One cell per field of the configuration, in table order, as one line.
template <class Cell> void appendConfigurationLine(std::string &out, Cell cell)
{
    bool first = true;
    OperatingConfigFields::ForEach([&](const auto &field) {
        if (!first)
            out += ',';
        first = false;
        cell(field);
    });
    out += Csv::LineEnd;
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

    appendConfigurationLine(out, [&out](const auto &field) { out += field.Name; });
    appendConfigurationLine(out, [&out, &config = preamble.Config](const auto &field) {
        if (field.Kind == Role::Mode)
            Csv::AppendField(out, utf8(modeName(static_cast<OperatingMode>(field.Number(config)))));
        else
            Csv::AppendNumber(out, field.Number(config));
    });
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
        throw CsvFormatError(QStringLiteral("The title \"%1\" names no hardware and software version")
                                 .arg(OutsideText::Escaped(title)));
    return parts;
}

// "HW Version: v1.2" gives 1.2: the text after the first ":" up to the next, and in it the text after
// the first "v" up to the next.
QString versionText(const QString &part)
{
    const QStringList afterColon = part.split(QLatin1Char(':'));
    const QStringList afterV = afterColon.size() < 2 ? QStringList() : afterColon[1].split(QLatin1Char('v'));
    if (afterV.size() < 2)
        throw CsvFormatError(
            QStringLiteral("\"%1\" holds no version of the form \": v1.2\"").arg(OutsideText::Escaped(part)));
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
        throw CsvFormatError(
            QStringLiteral("The version \"%1\" has no \".\"").arg(OutsideText::Escaped(version)));
    digits.remove(dot, 1);
    const std::optional<int32_t> number = Csv::ParseInt32(utf8(digits));
    if (!number)
        throw CsvFormatError(
            QStringLiteral("The version \"%1\" is not a number").arg(OutsideText::Escaped(version)));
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
    const auto mode = std::find(names.begin(), names.end(), ModeColumn);
    if (mode == names.end())
        throw CsvFormatError(reader.LineNumber(),
            QStringLiteral(": the header has no column ")
                + QLatin1String(ModeColumn.data(), qsizetype(ModeColumn.size())));
    const size_t modePosition = size_t(mode - names.begin());
    const size_t headerSize = names.size();
    if (!reader.Next())
        return header;
    header.OperationalParameters = ParameterColumns.Read(reader, positions, headerSize);
    header.OperationalParameters->OperationModeCurrent = text(reader.Fields()[modePosition]);
    return header;
}

} // namespace SensorLogFile
