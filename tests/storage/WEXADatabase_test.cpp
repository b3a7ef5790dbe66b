/*
 * Runs WEXADatabase against real SQLite files in a temporary folder and checks the stored rows,
 * the table definition, the error texts and the file permissions. Saving returns the number of
 * rows changed: a new configuration is inserted, while one that carries a key updates the row with
 * that key. Queries are tasks that run in the order they were issued, and a file that cannot be
 * opened makes each of them throw DatabaseError. Several tests close the database and open the
 * same path again to see what remained.
 */
#include "storage/ConfigurationTable.h"
#include "storage/StorageTestSupport.h"
#include "storage/WEXADatabase.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace StorageTest;

namespace {

// A configuration to insert: the key keeps its default, so SaveConfigAsync adds a row instead of
// updating one.
DatabaseOperatingConfig named(const QString &name, uint32_t rudderSpeed = 3000)
{
    DatabaseOperatingConfig config;
    config.Name = name;
    config.RudderSpeed = rudderSpeed;
    return config;
}

// Keeps the order of the rows, so comparing the result also checks the order in which they were
// listed.
QStringList names(const QList<DatabaseOperatingConfig> &configs)
{
    QStringList list;
    for (const auto &config : configs)
        list << config.Name;
    return list;
}

// Each test gets a folder of its own. The path depends on the folder, which must therefore be
// declared first.
class WEXADatabaseTest : public testing::Test {
protected:
    QTemporaryDir folder;
    // The subfolder "data" is not created here, so opening the database has to create it along
    // with the file.
    QString path = folder.filePath("data/WEXA.db");
};

} // namespace

TEST_F(WEXADatabaseTest, FirstUseCreatesTheFileAndAnEmptyTable)
{
    WEXADatabase database(path);
    EXPECT_TRUE(Await(database.GetConfigsAsync()).isEmpty());
    EXPECT_EQ(Await(database.GetConfigByNameAsync("Latest")), std::nullopt);
    EXPECT_TRUE(database.Initialized());

    // Reads the schema with the sqlite3 command line program, independently of the class under
    // test. The program must be installed, or the wait below fails the test.
    QProcess shell;
    shell.start("sqlite3", { path, ".schema DatabaseOperatingConfig" });
    ASSERT_TRUE(shell.waitForFinished());
    const QString schema = QString::fromUtf8(shell.readAllStandardOutput());
    // Compared character by character, including the spaces before the commas, so a change in how
    // the table is created shows here.
    EXPECT_TRUE(schema.contains("\"Id\" integer primary key autoincrement not null ,\n\"Name\" varchar ,\n"))
        << schema.toStdString();
    EXPECT_TRUE(schema.contains("\"MaxUpRudderAngle\" integer );\n")) << schema.toStdString();
    // This index is what makes a second row with the same name fail.
    EXPECT_TRUE(schema.contains(
        "CREATE UNIQUE INDEX \"DatabaseOperatingConfig_Name\" on \"DatabaseOperatingConfig\"(\"Name\")"));
}

TEST_F(WEXADatabaseTest, ReleasedBeforeItsTableCreationIsReported)
{
    // Starts before the database exists and outlives it, so that a message from opening, closing
    // or the late event below is caught.
    const LogCapture log;
    {
        const WEXADatabase database(path);
    }
    // The database waited for its worker, so the end of the creation is posted already; it reaches
    // the creation's task now, after the database is gone.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.Texts().isEmpty());

    // The short life of the first database must leave a file that can still be opened and queried.
    WEXADatabase reopened(path);
    EXPECT_TRUE(Await(reopened.GetConfigsAsync()).isEmpty());
}

TEST_F(WEXADatabaseTest, DefaultPathIsTheApplicationDataFolder)
{
    WEXADatabase database;
    // The result arrives after the file has been opened, so waiting for it makes the check below
    // reliable.
    Await(database.GetConfigsAsync());
    EXPECT_TRUE(QFile::exists(GlobalValues::DatabasePath()));
    EXPECT_TRUE(GlobalValues::DatabasePath().endsWith("/WEXA.db"));
}

TEST_F(WEXADatabaseTest, InsertsGetKeysAndNamesStayUnique)
{
    WEXADatabase database(path);
    EXPECT_EQ(Await(database.SaveConfigAsync(named("Hull A"))), 1);
    // Names that differ in case count as different, both for the unique index and for the lookups
    // further down.
    EXPECT_EQ(Await(database.SaveConfigAsync(named("hull a"))), 1);
    try {
        Await(database.SaveConfigAsync(named("Hull A", 1234)));
        ADD_FAILURE() << "a second row named Hull A was stored";
    } catch (const DatabaseError &error) {
        // The extended SQLite code, which tells a violated unique index from other broken
        // constraints.
        EXPECT_EQ(error.Code(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_STREQ(error.what(), "UNIQUE constraint failed: DatabaseOperatingConfig.Name");
    }

    const auto stored = Await(database.GetConfigsAsync());
    ASSERT_EQ(names(stored), (QStringList { "Hull A", "hull a" }));
    EXPECT_NE(stored[0].Id, 0);
    EXPECT_NE(stored[0].Id, stored[1].Id);
    const auto found = Await(database.GetConfigByNameAsync("hull a"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Id, stored[1].Id);
    EXPECT_EQ(Await(database.GetConfigByNameAsync("HULL A")), std::nullopt);
}

TEST_F(WEXADatabaseTest, UpdatesAndDeletesGoByKey)
{
    WEXADatabase database(path);
    Await(database.SaveConfigAsync(named("Latest")));
    // The dereference relies on the row saved just above. The copy read back carries the key that
    // the update and the deletion need.
    DatabaseOperatingConfig latest = *Await(database.GetConfigByNameAsync("Latest"));

    latest.RudderSpeed = 2500;
    latest.Name = "Renamed";
    // The name has changed as well, so the row can be found by its key alone.
    EXPECT_EQ(Await(database.SaveConfigAsync(latest)), 1);
    const auto reread = Await(database.GetConfigAsync(latest.Id));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Name, "Renamed");
    EXPECT_EQ(reread->RudderSpeed, 2500u);

    DatabaseOperatingConfig unknown = latest;
    unknown.Id = latest.Id + 100;
    // A key that no row has changes nothing and gives 0; the configuration is not inserted
    // instead.
    EXPECT_EQ(Await(database.SaveConfigAsync(unknown)), 0);
    EXPECT_EQ(Await(database.GetConfigAsync(unknown.Id)), std::nullopt);
    EXPECT_EQ(Await(database.DeleteConfigAsync(unknown)), 0);
    EXPECT_EQ(Await(database.DeleteConfigAsync(latest)), 1);
    EXPECT_TRUE(Await(database.GetConfigsAsync()).isEmpty());
}

TEST_F(WEXADatabaseTest, EveryColumnKeepsItsValueButTheEncoderReadings)
{
    Payloads::Read::OperatingConfig fromRobot;
    // A mode without a name in the enumeration must keep its number.
    fromRobot.OperationModeCurrent = OperatingMode(12);
    fromRobot.RudderSpeed = 65535;
    fromRobot.MotorEncodeStepsPerDegree = 11;
    fromRobot.MotorEncoderPositionEndStopOne = 22;
    fromRobot.MotorEncoderPositionEndStopTwo = 33;
    fromRobot.MaxRobotSpeed = 101;
    fromRobot.MaxRoll = 26;
    // The largest value of 32 unsigned bits. It would come back negative or cut if it were stored
    // as a signed 32-bit number.
    fromRobot.RudderWindow = 4294967295u;
    fromRobot.Setpoint = 501;
    fromRobot.UpperDepth = 151;
    fromRobot.LowerDepth = 2001;
    fromRobot.SetpointDelta = 21;
    fromRobot.Timeout = 10001;
    fromRobot.MaxDownRudderAngle = -15000;
    fromRobot.MaxUpRudderAngle = 65535;
    DatabaseOperatingConfig toSave(fromRobot);
    // Holds a quote and SQL text. It must be stored as a plain value, and the lookup by the same
    // name must find the row in a table that still exists.
    toSave.Name = "'); drop table \"DatabaseOperatingConfig\"; --";

    WEXADatabase database(path);
    ASSERT_EQ(Await(database.SaveConfigAsync(toSave)), 1);
    const auto stored = Await(database.GetConfigByNameAsync(toSave.Name));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Name, toSave.Name);

    Payloads::Read::OperatingConfig expected = fromRobot;
    // The three encoder fields were set to 11, 22 and 33 but are expected back as 0, while the
    // other fields keep what the robot reported.
    expected.MotorEncodeStepsPerDegree = expected.MotorEncoderPositionEndStopOne
        = expected.MotorEncoderPositionEndStopTwo = 0;
    const Payloads::Read::OperatingConfig base = stored->GetBase();
    EXPECT_TRUE(base.Equals(&expected));
    EXPECT_EQ(base.OperationModeCurrent, OperatingMode(12));
    EXPECT_EQ(base.MotorEncodeStepsPerDegree + base.MotorEncoderPositionEndStopOne
            + base.MotorEncoderPositionEndStopTwo,
        0u);
    EXPECT_EQ(stored->RudderWindow, 4294967295u);
    EXPECT_EQ(stored->MaxDownRudderAngle, -15000);
}

TEST_F(WEXADatabaseTest, QueriesIssuedTogetherRunOneAfterAnotherInOrder)
{
    WEXADatabase database(path);
    // Holds the tasks while they run. All twenty saves are issued before the first is awaited, so
    // they are pending together.
    std::vector<QCoro::Task<int32_t>> saves;
    QStringList issued;
    for (int i = 0; i < 20; ++i) {
        issued << QString("Config %1").arg(i);
        saves.push_back(database.SaveConfigAsync(named(issued.last())));
    }
    // Issued last but also before any save has been awaited. It lists all twenty rows only if it
    // waits its turn behind them.
    auto listing = database.GetConfigsAsync();
    for (auto &save : saves)
        EXPECT_EQ(Await(std::move(save)), 1);
    EXPECT_EQ(names(Await(std::move(listing))), issued);
}

TEST_F(WEXADatabaseTest, UnusableFileFailsEveryQueryWithItsReason)
{
    WriteFile(folder.filePath("plain-file"), "x");
    ASSERT_TRUE(QDir().mkpath(folder.filePath("folder/WEXA.db")));
    // A file of a plausible size whose content is no SQLite header, so it fails as a wrong format
    // and not as a missing file.
    WriteFile(folder.filePath("corrupt.db"), QByteArray(4096, 'Z'));
    const std::vector<std::pair<QString, QString>> cases = {
        { folder.filePath("plain-file/WEXA.db"), "unable to open database file" },
        { folder.filePath("folder/WEXA.db"), "unable to open database file" },
        { folder.filePath("corrupt.db"), "file is not a database" },
    };
    for (const auto &[unusable, reason] : cases) {
        const LogCapture log;
        WEXADatabase database(unusable);
        const QString expected = "The configuration database " + unusable + " cannot be used: " + reason;
        // The second attempt must fail with the same full reason as the first, and not with a
        // follow-up error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                Await(database.SaveConfigAsync(named("Latest")));
                ADD_FAILURE() << "saved into " << unusable.toStdString();
            } catch (const DatabaseError &error) {
                EXPECT_TRUE(QString(error.what()).startsWith(expected)) << error.what();
            }
        }
        EXPECT_THROW(Await(database.GetConfigsAsync()), DatabaseError);
        EXPECT_FALSE(database.Initialized());
        // Three queries have failed by now, but the reason is logged once.
        ASSERT_EQ(log.Texts().size(), 1);
        EXPECT_TRUE(log.Texts()[0].contains(expected)) << log.Texts()[0].toStdString();
    }
    // The unusable file is left as it was and not replaced by a new database.
    EXPECT_EQ(ReadFile(folder.filePath("corrupt.db")), QByteArray(4096, 'Z'));
}

TEST_F(WEXADatabaseTest, OnlyItsOwnerMayReadTheFileNewOrOld)
{
    // Qt reports the rights of the current user apart from those of the owner. The test runs as
    // the owner, so both sets of flags appear in the result.
    constexpr auto ownerOnly
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    {
        WEXADatabase database(path);
        EXPECT_EQ(Await(database.SaveConfigAsync(named("Latest"))), 1);
    }
    // The block above has closed the database, so these are the rights the file keeps.
    EXPECT_EQ(QFile(path).permissions(), ownerOnly) << "created so";

    // Imitates an existing file that others may read. Opening it again must take those rights away
    // without losing the row.
    ASSERT_TRUE(QFile(path).setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    WEXADatabase reopened(path);
    EXPECT_EQ(names(Await(reopened.GetConfigsAsync())), QStringList { "Latest" }) << "the rows stay";
    EXPECT_EQ(QFile(path).permissions(), ownerOnly) << "tightened";
}
