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

    // "Line <line><afterLine>", such as "Line 4: the header has no column RTC".
    CsvFormatError(int line, const QString &afterLine)
        : std::runtime_error(QStringLiteral("Line %1%2").arg(line).arg(afterLine).toStdString())
        , line(line)
        , afterLine(afterLine)
    {
    }

    // The same error in text that begins linesBefore lines further down.
    CsvFormatError MovedDown(int linesBefore) const { return CsvFormatError(line + linesBefore, afterLine); }

private:
    int line = 0;
    QString afterLine;
};

// Comma-separated text as RFC 4180 describes it, on UTF-8 bytes. Numbers follow the invariant
// culture: decimal digits, a leading "-" for negative values, no group separators.
namespace Csv {

inline constexpr std::string_view LineEnd = "\r\n";

// Appends a field, between double quotes with inner quotes doubled when it is not empty and holds a
// quote, a comma, a CR or an LF, or begins or ends with a space; bare otherwise.
void AppendField(std::string &out, std::string_view utf8);
void AppendNumber(std::string &out, int64_t value);

// Every form ParseInt32 takes: white space, a plus sign, many digits.
std::optional<int32_t> ParseInt32Slowly(std::string_view text);

// A whole number as the invariant culture reads one: surrounding white space, an optional sign and
// decimal digits. Nothing when the text is not such a number or lies outside the 32-bit range.
inline std::optional<int32_t> ParseInt32(std::string_view text)
{
    // Most values are up to ten digits, perhaps after a minus, and nothing else.
    const char *digit = text.data();
    const char *const end = digit + text.size();
    const bool negative = digit != end && *digit == '-';
    digit += negative;
    if (digit != end && end - digit <= 10) {
        int64_t value = 0;
        while (digit != end && uint32_t(*digit - '0') < 10)
            value = value * 10 + (*digit++ - '0');
        if (negative)
            value = -value;
        if (digit == end && value >= INT32_MIN && value <= INT32_MAX)
            return int32_t(value);
    }
    return ParseInt32Slowly(text);
}

// The text cut after line feeds into pieces that can be read each on its own: about a piece per
// processor, none smaller than a few mebibytes. Text with quotes, whose line feeds may lie inside a
// field, stays whole.
std::vector<std::string_view> IndependentPieces(std::string_view text);

// Reads records one at a time from text that stays alive while the reader is used. A UTF-8
// byte-order mark is passed over; lines end with CR LF, LF or CR; quoted fields may hold line
// breaks; blank lines are skipped. Broken quoting throws CsvFormatError.
class Reader {
public:
    // A piece from within a file has no byte-order mark to pass over.
    enum class Start { OfFile, WithinFile };

    explicit Reader(std::string_view text, Start start = Start::OfFile);

    // False when no record is left.
    bool Next();
    // The fields of the current record, unquoted; valid until the next call of Next.
    const std::vector<std::string_view> &Fields() const { return fields; }
    // The line on which the current record begins, counting from 1.
    int LineNumber() const { return recordLine; }
    // Line feeds after the current record: about as many records as are left.
    size_t RemainingLineFeeds() const;
    // The text after the current record, and the line it begins on.
    std::string_view Rest() const { return text.substr(position); }
    int NextLine() const { return line; }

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
