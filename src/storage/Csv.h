#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A file that is not well-formed comma-separated text, or whose values do not fit its layout.
class CsvFormatError : public std::runtime_error {
public:
    explicit CsvFormatError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Comma-separated text as RFC 4180 describes it, on UTF-8 bytes. Numbers follow the invariant
// culture: decimal digits, a leading "-" for negative values, no group separators.
namespace Csv {

inline constexpr std::string_view LineEnd = "\r\n";

// Appends a field, between double quotes with inner quotes doubled when it is not empty and holds a
// quote, a comma, a CR or an LF, or begins or ends with a space; bare otherwise.
void AppendField(std::string &out, std::string_view utf8);
void AppendNumber(std::string &out, int64_t value);

// A whole number as the invariant culture reads one: surrounding white space, an optional sign and
// decimal digits. Nothing when the text is not such a number or lies outside the 32-bit range.
std::optional<int32_t> ParseInt32(std::string_view text);

// Reads records one at a time from text that stays alive while the reader is used. A UTF-8
// byte-order mark is passed over; lines end with CR LF, LF or CR; quoted fields may hold line
// breaks; blank lines are skipped. Broken quoting throws CsvFormatError.
class Reader {
public:
    explicit Reader(std::string_view text);

    // False when no record is left.
    bool Next();
    // The fields of the current record, unquoted; valid until the next call of Next.
    const std::vector<std::string_view> &Fields() const { return fields; }
    // The line on which the current record begins, counting from 1.
    int LineNumber() const { return recordLine; }

private:
    bool skipBlankLine();
    void finishRecord();
    void readQuotedField();
    void readBareField();
    [[noreturn]] void fail(const char *what) const;

    std::string_view text;
    size_t position = 0;
    int line = 1;
    int recordLine = 0;
    std::vector<std::string_view> fields;
    // Unquoted copies of the fields that held doubled quotes, and which fields they are; their views
    // are set once the record is complete, as the copies may move while it is read.
    std::string unescaped;
    std::vector<std::pair<size_t, size_t>> unescapedFields; // field index, offset in unescaped
};

} // namespace Csv
