/*
 * Checks the mapping between CSV columns and the members of a record type, using a small struct
 * with two numbers. Records are written and read through one constexpr column table, first in
 * short cases and then in a text long enough to be read in pieces. Wrong input has to end in an
 * error that names its line and, where it applies, its column.
 */
#include "storage/RecordColumns.h"

#include <gtest/gtest.h>

namespace {

struct Point {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const Point &) const = default;
};

// The order of this table is the order in which columns are written; reading goes by the names
// instead.
constexpr RecordColumns<Point, 2> PointColumns({ { { "X", &Point::X }, { "Y", &Point::Y } } });

QList<Point> read(std::string_view text)
{
    Csv::Reader reader(text);
    return PointColumns.ReadAll(reader);
}

// Gives the text of the format error, or "no error" if the whole text was read, so a missing
// failure shows up as a plain mismatch.
std::string message(std::string_view text)
{
    try {
        read(text);
    } catch (const CsvFormatError &error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(RecordColumns, WritesHeaderAndRecordsInColumnOrder)
{
    std::string out;
    PointColumns.AppendHeader(out);
    PointColumns.AppendRecord(out, { 1, -2 });
    PointColumns.AppendRecord(out, { INT32_MIN, INT32_MAX });
    EXPECT_EQ(out, "X,Y\r\n1,-2\r\n-2147483648,2147483647\r\n");
    EXPECT_EQ(read(out), (QList<Point> { { 1, -2 }, { INT32_MIN, INT32_MAX } }));
}

TEST(RecordColumns, ColumnsAreFoundByTheirExactName)
{
    // With the header "Y,X" the row "1,2" gives X = 2 and Y = 1. If a name occurs twice, its first
    // column counts, and text in columns that are not in the table is not parsed. Surplus fields
    // are ignored.
    const std::vector<std::pair<std::string, QList<Point>>> cases = {
        { "Y,X\r\n1,2\r\n", { { 2, 1 } } },
        { "Extra,X,Y\r\nfree text,1,2\r\n", { { 1, 2 } } },
        { "X,Y,X\r\n1,2,3\r\n", { { 1, 2 } } },
        { "X,Y\r\n\r\n1,2\r\n\r\n3,4\r\n", { { 1, 2 }, { 3, 4 } } },
        { "X,Y\r\n\" 1 \",\"+2\"\r\n", { { 1, 2 } } },
        { "X,Y\r\n1,2,surplus\r\n", { { 1, 2 } } },
        { "X,Y\r\n", {} },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(read(text), expected) << text;
}

TEST(RecordColumns, BadFilesFailWithoutARecordList)
{
    // Names are compared with case, so "x" is no "X". A good record before the bad one does not
    // save the result: the call throws and gives no partial list.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "", "The file ends before the header of its records" },
        { "x,Y\r\n1,2\r\n", "Line 1: the header has no column X" },
        { "X,Y\r\n1,2\r\n3\r\n", "Line 3: 1 fields where the header has 2" },
        { "X,Y\r\n1,2\r\n3,four\r\n", "Line 3, column Y: \"four\" is not a whole number of 32 bits" },
        { "X,Y\r\n1,2147483648\r\n", "Line 2, column Y: \"2147483648\" is not a whole number of 32 bits" },
        { "X,Y\r\n1,\r\n", "Line 2, column Y: \"\" is not a whole number of 32 bits" },
        { "X,Y\r\n1,2\r\n\"3,4\r\n", "Line 3: a quoted field that is never closed" },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(message(text), expected) << text;
}

TEST(RecordColumns, LongFilesReadInPiecesKeepOrderAndLineNumbers)
{
    std::string text;
    PointColumns.AppendHeader(text);
    constexpr int count = 1500000; // about 20 MiB: several pieces
    for (int i = 0; i < count; ++i)
        PointColumns.AppendRecord(text, { i, -i });
    const QList<Point> points = read(text);
    ASSERT_EQ(points.size(), count);
    // A single flag keeps a wrong order from producing up to 1500000 failure messages.
    bool inOrder = true;
    for (int i = 0; i < count; ++i)
        inOrder = inOrder && points[i] == Point { i, -i };
    EXPECT_TRUE(inOrder);

    for (const int bad : { 10, count / 2, count - 1 }) {
        std::string broken = text;
        // The line break in front ties the match to the start of a line; "10," alone would also be
        // found within "110,". The added 1 steps over that line break.
        const size_t at = broken.find("\n" + std::to_string(bad) + ",") + 1;
        broken.replace(at, std::to_string(bad).size(), "x");
        EXPECT_EQ(message(broken),
            "Line " + std::to_string(bad + 2) + ", column X: \"x\" is not a whole number of 32 bits");
    }
    // A quoted record behind the long unquoted part must be read as well, giving one more record.
    std::string quoted = text + "\"1\",\"2\"\r\n";
    EXPECT_EQ(read(quoted).size(), count + 1);
}
