/*
 * Writes and parses comma-separated text. Next passes over blank lines, then reads fields and
 * separators up to the line end. Fields are views into the caller's text, save those with doubled
 * quotes, which are copied into unescaped and pointed at once the record is complete. The line
 * count moves along with the position, so that errors can name their line.
 */
#include "storage/Csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <thread>

namespace Csv {
namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The bytes a bare field stops at: its end, or a quote that has no place in it.
constexpr auto endsBareField = [] {
    std::array<bool, 256> ends {};
    // Indexed by the unsigned byte, as the bytes of non-ASCII characters may be negative as char.
    for (const char c : { ',', '\r', '\n', '"' })
        ends[uint8_t(c)] = true;
    return ends;
}();

bool needsQuotes(std::string_view field)
{
    if (field.empty())
        return false;
    if (field.front() == ' ' || field.back() == ' ')
        return true;
    return field.find_first_of("\",\r\n") != std::string_view::npos;
}

} // namespace

void AppendField(std::string &out, std::string_view utf8)
{
    if (!needsQuotes(utf8)) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendNumber(std::string &out, int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room for every
    // number.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

std::optional<int32_t> ParseInt32Slowly(std::string_view text)
{
    size_t i = 0;
    const size_t size = text.size();
    while (i < size && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t firstDigit = i;
    int64_t value = 0;
    while (i < size && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        // Stops before value can overflow, however many digits follow, yet lets 2147483648 pass,
        // which is valid after a minus. Leading zeros do not count against the limit.
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (i == firstDigit)
        return std::nullopt;
    while (i < size && isWhiteSpace(text[i]))
        ++i;
    if (i != size)
        return std::nullopt;
    if (negative)
        value = -value;
    // Refuses 2147483648 without a minus, the one value the loop let through too many.
    if (value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

std::vector<std::string_view> IndependentPieces(std::string_view text)
{
    constexpr size_t SmallestPiece = size_t(4) << 20;
    // The processor count may be reported as 0, hence the lower bound of 1. With eight processors,
    // 10 MiB gives min(8, 2) = 2 pieces, and text under 8 MiB stays whole.
    const size_t count
        = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), text.size() / SmallestPiece);
    if (count <= 1 || text.find('"') != std::string_view::npos)
        return { text };
    std::vector<std::string_view> pieces;
    const size_t size = text.size() / count;
    while (pieces.size() + 1 < count) {
        // The search starts at the target size, so a cut falls on the first line end at or after
        // it. Long lines can therefore leave fewer pieces than count.
        const size_t lineFeed = text.find('\n', size);
        if (lineFeed == std::string_view::npos)
            break;
        pieces.push_back(text.substr(0, lineFeed + 1));
        text.remove_prefix(lineFeed + 1);
    }
    pieces.push_back(text);
    return pieces;
}

Reader::Reader(std::string_view text, Start start)
    : text(text)
{
    if (start == Start::OfFile && text.starts_with("\xEF\xBB\xBF"))
        position = 3;
}

bool Reader::Next()
{
    while (skipBlankLine()) { }
    if (position >= text.size())
        return false;

    fields.clear();
    unescaped.clear();
    unescapedFields.clear();
    recordLine = line;
    // Each turn reads one field and the separator after it. A comma leads to another turn even at
    // the end of the text, so "a," gives two fields, the second empty.
    for (;;) {
        if (position < text.size() && text[position] == '"')
            readQuotedField();
        else
            readBareField();
        if (position >= text.size())
            break;
        const char separator = text[position++];
        if (separator == ',')
            continue;
        if (separator == '\r' && position < text.size() && text[position] == '\n')
            ++position;
        ++line;
        break;
    }
    finishRecord();
    return true;
}

void Reader::finishRecord()
{
    // Growth of unescaped may have moved the copies, so the views are made anew from the offsets;
    // the lengths stored earlier still hold.
    for (const auto &[index, offset] : unescapedFields)
        fields[index] = std::string_view(unescaped.data() + offset, fields[index].size());
}

// Passes over one line of nothing but spaces and tabs; false when the next line holds a record.
bool Reader::skipBlankLine()
{
    size_t i = position;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i >= text.size()) {
        // Trailing spaces and tabs are used up here, so Next reports the end instead of a record
        // with one blank field.
        position = i;
        return false;
    }
    // position has not moved, so leading spaces remain part of the record's first field.
    if (!isLineBreak(text[i]))
        return false;
    position = i + (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1);
    ++line;
    return true;
}

size_t Reader::RemainingLineFeeds() const
{
    size_t count = 0;
    const char *at = text.data() + position;
    const char *const end = text.data() + text.size();
    while ((at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at))))) {
        ++count;
        ++at;
    }
    return count;
}

void Reader::readBareField()
{
    const size_t start = position;
    const char *data = text.data();
    const size_t size = text.size();
    size_t i = position;
    while (i < size && !endsBareField[uint8_t(data[i])])
        ++i;
    if (i < size && data[i] == '"') {
        position = i;
        fail("a double quote inside a field that does not begin with one");
    }
    position = i;
    // The view keeps surrounding spaces and is empty when a separator follows at once.
    fields.emplace_back(data + start, i - start);
}

void Reader::readQuotedField()
{
    const int openingLine = line;
    size_t i = position + 1;
    const size_t contentStart = i;
    bool hasDoubledQuotes = false;
    const size_t escapedStart = unescaped.size();
    size_t copiedUpTo = contentStart;
    for (;;) {
        const void *quote = std::memchr(text.data() + i, '"', text.size() - i);
        if (!quote) {
            // Breaks before earlier doubled quotes have already moved line on; the error names the
            // line of the opening quote instead.
            line = openingLine;
            fail("a quoted field that is never closed");
        }
        const size_t at = static_cast<const char *>(quote) - text.data();
        // Counts CR LF once, at its LF, and a CR on its own as a break too.
        for (size_t k = i; k < at; ++k)
            if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n')))
                ++line;
        // A doubled quote: the text up to and including the first quote is copied and the second
        // skipped. For "a""b" this appends a" here and b at the closing quote, which gives a"b.
        if (at + 1 < text.size() && text[at + 1] == '"') {
            hasDoubledQuotes = true;
            unescaped.append(text.data() + copiedUpTo, at + 1 - copiedUpTo);
            copiedUpTo = at + 2;
            i = at + 2;
            continue;
        }
        position = at + 1;
        if (position < text.size() && text[position] != ',' && !isLineBreak(text[position]))
            fail("text after the closing quote of a field");
        if (hasDoubledQuotes) {
            unescaped.append(text.data() + copiedUpTo, at - copiedUpTo);
            // The index is taken before the field is added, so it is the field's own. The view
            // added next serves for its length until finishRecord replaces it.
            unescapedFields.emplace_back(fields.size(), escapedStart);
            fields.emplace_back(unescaped.data(), unescaped.size() - escapedStart);
        } else {
            fields.emplace_back(text.data() + contentStart, at - contentStart);
        }
        return;
    }
}

void Reader::fail(const char *what) const
{
    throw CsvFormatError(line, QStringLiteral(": ") + QLatin1String(what));
}

} // namespace Csv
