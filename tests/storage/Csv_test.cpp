/*
 * Checks the CSV layer from both sides: how single fields and numbers are written, and how text is
 * split back into records. The helpers readAll and written reduce each check to one comparison, so
 * most tests are tables of input and expected result. A last test joins both halves by writing
 * awkward fields and reading them back.
 */
#include "storage/Csv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

// Copies each record into strings of its own, so the result stays usable after the local reader is
// gone. A CsvFormatError thrown by Next() passes through to the caller.
Records readAll(std::string_view text)
{
    Csv::Reader reader(text);
    Records records;
    while (reader.Next())
        records.emplace_back(reader.Fields().begin(), reader.Fields().end());
    return records;
}

std::string written(std::string_view field)
{
    std::string out;
    Csv::AppendField(out, field);
    return out;
}

} // namespace

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    // A comma, a double quote, a CR or LF, or a space at either end forces quotes; an inner space
    // or tab does not. Quotes inside are doubled, so a field of one quote becomes four characters:
    // opening quote, doubled quote, closing quote.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "", "" },
        { "plain", "plain" },
        { "BASIC_MODE", "BASIC_MODE" },
        { "a,b", "\"a,b\"" },
        { "say \"hi\"", "\"say \"\"hi\"\"\"" },
        { "\"", "\"\"\"\"" },
        { "line\rbreak", "\"line\rbreak\"" },
        { "line\nbreak", "\"line\nbreak\"" },
        { " leading", "\" leading\"" },
        { "trailing ", "\"trailing \"" },
        { "in side", "in side" },
        { "tab\tinside", "tab\tinside" },
        { "WEXA1, HW Version: v1.2, SW Version: v9.3", "\"WEXA1, HW Version: v1.2, SW Version: v9.3\"" },
    };
    for (const auto &[field, expected] : cases)
        EXPECT_EQ(written(field), expected) << field;
}

TEST(Csv, NumbersAreInvariant)
{
    std::string out;
    // The values pass through int64_t, so the lowest int32_t and the highest uint32_t both keep
    // their sign and size, and 1234567 gets no group separators.
    for (const int64_t value :
        { int64_t(0), int64_t(-1), int64_t(1234567), int64_t(INT32_MIN), int64_t(UINT32_MAX) }) {
        Csv::AppendNumber(out, value);
        out += ';';
    }
    EXPECT_EQ(out, "0;-1;1234567;-2147483648;4294967295;");
}

TEST(Csv, WholeNumbersAreReadAsTheInvariantCultureReadsThem)
{
    // Spaces, tabs and CR around the number are skipped, as are leading zeros. A number one beyond
    // either int32_t limit gives nullopt instead of wrapping, and so does a text of which only the
    // beginning is a number, such as "12a".
    const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
        { "0", 0 },
        { "42", 42 },
        { "-42", -42 },
        { "+42", 42 },
        { "  7 ", 7 },
        { "\t-3\r", -3 },
        { "007", 7 },
        { "2147483647", INT32_MAX },
        { "-2147483648", INT32_MIN },
        { "2147483648", std::nullopt },
        { "-2147483649", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "", std::nullopt },
        { " ", std::nullopt },
        { "-", std::nullopt },
        { "+-1", std::nullopt },
        { "1.5", std::nullopt },
        { "1,000", std::nullopt },
        { "1 2", std::nullopt },
        { "12a", std::nullopt },
        { "0x10", std::nullopt },
        { "1e3", std::nullopt },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Csv::ParseInt32(text), expected) << '"' << text << '"';
}

TEST(Csv, ReaderSplitsRecordsAndUnquotesFields)
{
    // CRLF, LF and CR each end a record, and the last one may lack its line end. Lines of nothing
    // but white space give no record, whereas a lone comma gives two empty fields. Spaces around
    // an unquoted field are kept.
    const std::vector<std::pair<std::string, Records>> cases = {
        { "", {} },
        { "a,b\r\nc,d\r\n", { { "a", "b" }, { "c", "d" } } },
        { "a,b\nc,d", { { "a", "b" }, { "c", "d" } } },
        { "a,b\rc,d\r", { { "a", "b" }, { "c", "d" } } },
        { "\xEF\xBB\xBFx,y\r\n", { { "x", "y" } } },
        { "a,,c\r\n,\r\n", { { "a", "", "c" }, { "", "" } } },
        { "a,b,\r\n", { { "a", "b", "" } } },
        { "\r\n\r\na\r\n  \r\n\t\r\nb\r\n\r\n", { { "a" }, { "b" } } },
        { "\"q,1\",\"say \"\"hi\"\"\",\"\"\r\n", { { "q,1", "say \"hi\"", "" } } },
        { "\"two\r\nlines\",x\r\n", { { "two\r\nlines", "x" } } },
        { "\"\"\"\"\"\",\"a\"\"\"\r\n", { { "\"\"", "a\"" } } },
        { " spaced , x \r\n", { { " spaced ", " x " } } },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(readAll(text), expected) << text;
}

TEST(Csv, ReaderCountsLinesAcrossBlankLinesAndQuotedBreaks)
{
    Csv::Reader reader("a\r\n\r\n\"b\nc\",d\r\ne\r\n");
    std::vector<int> lines;
    while (reader.Next())
        lines.push_back(reader.LineNumber());
    EXPECT_EQ(lines, (std::vector<int> { 1, 3, 5 }));
}

TEST(Csv, BrokenQuotingFailsWithItsLine)
{
    // In the fourth case the space before the quote already begins an unquoted field, so the quote
    // counts as one inside it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "a\r\n\"never closed,b\r\n", "Line 2" },
        { "a\r\nb\"c,d\r\n", "Line 2" },
        { "a\r\n\"quoted\"tail,d\r\n", "Line 2" },
        { "a\r\nb, \"c\"\r\n", "Line 2" },
        { "\"", "Line 1" },
    };
    for (const auto &[text, where] : cases) {
        Csv::Reader reader(text);
        try {
            // The loop body is empty because the error comes out of Next() itself, after the good
            // first record where there is one.
            while (reader.Next()) { }
            ADD_FAILURE() << "no error for " << text;
        } catch (const CsvFormatError &error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(where)) << error.what();
        }
    }
}

TEST(Csv, WrittenFieldsReadBackUnchanged)
{
    const std::vector<std::string> fields = { "", "plain", "a,b", "\"", " x ", "two\r\nlines", "end\"" };
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        // AppendField writes no separator, so the comma is added here before every field but the
        // first.
        if (i)
            line += ',';
        Csv::AppendField(line, fields[i]);
    }
    line += Csv::LineEnd;
    // One record is expected: the line break inside the quoted field must not end it.
    EXPECT_EQ(readAll(line), Records { fields });
}
