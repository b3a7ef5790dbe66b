/*
 * Checks the SQL that builds the configuration table, first as text and then by running it on
 * database files in a temporary folder. One file is new and the other holds an older, narrower
 * table with a row in it. The results are read back from SQLite's own catalogue, so the expected
 * statements are also kept in the form in which SQLite stores them.
 */
#include "storage/ConfigurationTable.h"
#include "storage/DatabaseFile.h"
#include "storage/StorageTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList schema(SqliteConnection &connection)
{
    // The autoincrement column makes SQLite add a table of its own, sqlite_sequence, which the
    // name filter leaves out. Sorting by type in descending order puts "table" before "index".
    SqliteStatement rows = connection.Prepare(
        "select sql from sqlite_master where name not like 'sqlite_%' order by type desc");
    QStringList statements;
    while (rows.Step())
        statements << rows.ColumnText(0);
    return statements;
}

QStringList columnNames(SqliteConnection &connection)
{
    // Gives the columns in the order in which they stand in the table, which the test of the older
    // table relies on.
    SqliteStatement rows
        = connection.Prepare("select name from pragma_table_info('DatabaseOperatingConfig')");
    QStringList names;
    while (rows.Step())
        names << rows.ColumnText(0);
    return names;
}

// Compared character by character, so the blanks before the commas and before the closing bracket
// count as well.
const QString ExpectedTable = "create table if not exists \"DatabaseOperatingConfig\" (\n"
                              "\"Id\" integer primary key autoincrement not null ,\n"
                              "\"Name\" varchar ,\n"
                              "\"OperationModeCurrent\" integer ,\n"
                              "\"RudderSpeed\" integer ,\n"
                              "\"MotorEncodeStepsPerDegree\" integer ,\n"
                              "\"MotorEncoderPositionEndStopOne\" integer ,\n"
                              "\"MotorEncoderPositionEndStopTwo\" integer ,\n"
                              "\"MaxRobotSpeed\" integer ,\n"
                              "\"MaxRoll\" integer ,\n"
                              "\"RudderWindow\" integer ,\n"
                              "\"Setpoint\" integer ,\n"
                              "\"UpperDepth\" integer ,\n"
                              "\"LowerDepth\" integer ,\n"
                              "\"SetpointDelta\" integer ,\n"
                              "\"Timeout\" integer ,\n"
                              "\"MaxDownRudderAngle\" integer ,\n"
                              "\"MaxUpRudderAngle\" integer )";
const QString ExpectedIndex = "create unique index if not exists \"DatabaseOperatingConfig_Name\" on "
                              "\"DatabaseOperatingConfig\"(\"Name\")";

// SQLite keeps a statement's text from the object's name on, after its own words for the kind.
QString asStored(const QString &statement, const QString &words, const QString &storedWords)
{
    // Only the length of words is used, so the statement has to begin with exactly that text. For
    // the table, the 26 characters of "create table if not exists" are cut and "CREATE TABLE" is
    // put before the rest, which still begins with its blank.
    return storedWords + statement.mid(words.size());
}

// Built from the constant above, which has to come first: constants in one file are initialised in
// the order they are written.
const QString StoredTable = asStored(ExpectedTable, "create table if not exists", "CREATE TABLE");
const QString StoredIndex
    = asStored(ExpectedIndex, "create unique index if not exists", "CREATE UNIQUE INDEX");

} // namespace

TEST(ConfigurationTable, StatementsAreSpelledOut)
{
    EXPECT_EQ(ConfigurationTable::CreateTableStatement(), ExpectedTable);
    EXPECT_EQ(ConfigurationTable::CreateIndexStatement(), ExpectedIndex);
    // The blank at the end belongs to the column's type and is carried over into the statement.
    EXPECT_EQ(ConfigurationTable::AddColumnStatement({ "Timeout", "integer " }),
        "alter table \"DatabaseOperatingConfig\" add column \"Timeout\" integer ");
}

TEST(ConfigurationTable, NewFileGetsTheTableAndItsIndex)
{
    QTemporaryDir folder;
    // Declared after the folder and so closed before the folder is removed.
    SqliteConnection connection(folder.filePath("WEXA.db"), GlobalValues::Flags);
    ConfigurationTable::Create(connection);
    // The second call must neither fail nor change anything, since the table and the index exist
    // by then.
    ConfigurationTable::Create(connection);
    EXPECT_EQ(schema(connection), (QStringList { StoredTable, StoredIndex }));
}

TEST(ConfigurationTable, OlderTableGainsItsMissingColumnsAndKeepsItsRows)
{
    QTemporaryDir folder;
    SqliteConnection connection(folder.filePath("WEXA.db"), GlobalValues::Flags);
    // An older layout with three columns and no index on the name.
    connection.Execute(
        "create table \"DatabaseOperatingConfig\" (\"Id\" integer primary key autoincrement not null , "
        "\"Name\" varchar , \"RudderSpeed\" integer )");
    connection.Execute(
        "insert into \"DatabaseOperatingConfig\" (\"Name\", \"RudderSpeed\") values ('Old', 2500)");

    ConfigurationTable::Create(connection);

    QStringList expected;
    for (const auto &column : ConfigurationTable::Columns())
        expected << column.Name;
    // SQLite adds new columns at the end, so RudderSpeed stays where the old table had it: at
    // index 2, straight after Id and Name. The missing columns follow in their usual order.
    expected.removeOne("RudderSpeed");
    expected.insert(2, "RudderSpeed");
    EXPECT_EQ(columnNames(connection), expected);
    SqliteStatement row = connection.Prepare(
        "select \"Name\", \"RudderSpeed\", \"Timeout\" from \"DatabaseOperatingConfig\"");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.ColumnText(0), "Old");
    EXPECT_EQ(row.ColumnInt64(1), 2500);
    // The added column was given no default, so the existing row holds NULL there, which is read
    // as a null string.
    EXPECT_TRUE(row.ColumnText(2).isNull());
    // The index sorts last in schema(), so this shows that the older table received it too.
    EXPECT_EQ(schema(connection).last(), StoredIndex);
}
