#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The settings file "settings.txt": one value a line, by position, in UTF-8.
namespace SettingsFile {

QString Path();

// The file's lines, or nothing when it is missing or cannot be read. Only its owner may read it.
std::optional<QStringList> Read();

// Replaces the whole file through a temporary file that only its owner may read, so a failed or interrupted
// write leaves the old file as it was. An empty result means written; otherwise the reason it was not.
QString Write(const QStringList &lines);

// A line ends at a line feed, a carriage return or both; a final line without a break counts.
QStringList SplitLines(const QString &text);

// "true" or "false" in any letter case, white space around ignored.
std::optional<bool> ReadBoolean(const QString &line);
// Decimal, with an optional sign, white space around ignored.
std::optional<int32_t> ReadWholeNumber(const QString &line);
QString WriteBoolean(bool value);

} // namespace SettingsFile
