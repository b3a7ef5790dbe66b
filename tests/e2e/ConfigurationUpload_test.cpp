/*
 * Drives the upload button of the configure page against the simulated robot and follows one
 * upload through to its traces: the packets the robot received, the toasts, the log and the rows
 * in the database. A test starts the application with its robot options, fills entries or picks a
 * mode, clicks, and checks only after the robot action and its busy dialog have ended. A changed
 * mode is written alone before the configuration, and the "Latest" row is stored only after the
 * robot has confirmed the values. The failure tests therefore also check that no row appeared.
 */
#include "ConfigureFixture.h"
#include "screens/ConfigViewModel.h"
#include "screens/SharedObjects.h"
#include "support/Await.h"
#include "support/ScaledTime.h"

#include <QRegularExpression>

using namespace ConfigureTest;
using ScreensTest::LogLines;

namespace {

// The scripted toasts begin with their colour, so comparing the whole string checks the kind of
// message as well as its words.
const QString Success = QStringLiteral("#53A653: ");
const QString Failure = QStringLiteral("#DC3545: ");

class ConfigurationUpload : public ConfigureFixture { };

TEST_F(ConfigurationUpload, UnchangedModeWritesTheConfigurationTwiceAndKeepsItAsLatest)
{
    start();
    // Entries are in the units shown and storage is not: 15 in row 7 is stored as a timeout of
    // 15000, and 2.5 m in row 0 as an upper depth of 250.
    type(7, "15");
    type(0, "2.5");
    clickRobotButton("uploadConfigButton");

    const QList<QByteArray> sent = writes();
    ASSERT_EQ(sent.size(), 2) << "no mode write, two configuration writes";
    EXPECT_EQ(sent[0], sent[1]) << "the same bytes and sequence number";
    // The flag is byte 4 + 23 = 27 of the packet. It is 0x02 in a configuration write and 0x01 in
    // a mode write, which is how these tests tell the two apart.
    EXPECT_EQ(flagByte(sent[0]), 0x02);
    EXPECT_TRUE(shown().shown.contains("busy: Uploading Configurations..."));
    EXPECT_EQ(shown().toasts(), QStringList({ Success + "Configuration updated" }));
    EXPECT_EQ(current(7), "15");
    EXPECT_EQ(current(0), "2.5");
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains("Successfully updated robot operating configuration."));
    EXPECT_TRUE(log.contains("New configuration:"));
    EXPECT_TRUE(log.contains("Saved latest configuration to database."));

    QList<StoredRow> stored = StoredRows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].name, "Latest");
    EXPECT_EQ(stored[0].timeout, 15000);
    EXPECT_EQ(stored[0].upperDepth, 250);
    // The Id is kept because a row deleted and inserted again could also leave a count of one;
    // only an unchanged Id with the new timeout shows an update in place.
    const int firstId = stored[0].id;

    type(7, "20");
    clickRobotButton("uploadConfigButton");
    stored = StoredRows();
    ASSERT_EQ(stored.size(), 1) << "the next upload updates the same row";
    EXPECT_EQ(stored[0].id, firstId);
    EXPECT_EQ(stored[0].timeout, 20000);
}

TEST_F(ConfigurationUpload, ChangedModeWritesTheModeAloneFirst)
{
    start();
    page().ViewModel()->setSelectedItem("Autonomous Mode");
    clickRobotButton("uploadConfigButton");

    const QList<QByteArray> sent = writes();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(flagByte(sent[0]), 0x01);
    // Byte 4 is the one that carries the mode. "Autonomous Mode" is 3 here, in the stored row
    // below, and BILGE_KEEL_MODE in the firmware's own configuration.
    EXPECT_EQ(static_cast<uint8_t>(sent[0][4]), 3) << "the mode byte";
    EXPECT_EQ(flagByte(sent[1]), 0x02);
    EXPECT_EQ(sent[1], sent[2]);
    EXPECT_EQ(shown().toasts(), QStringList({ Success + "Configuration updated" }));
    EXPECT_EQ(
        robot->robot.WithFirmware([](RobotFirmware &f) { return f.OperatingConfig().OperationModeCurrent; }),
        OperatingMode::BILGE_KEEL_MODE);
    ASSERT_EQ(StoredRows().size(), 1);
    EXPECT_EQ(StoredRows()[0].mode, 3);
}

// A robot in a mode without a name (battery low) is read as it reports itself, as the connect flow
// reads it; it cannot be given that mode back, so the upload first lets the user pick a named one,
// and a cancelled pick writes nothing.
TEST_F(ConfigurationUpload, ARobotInAModeWithoutANameGetsANamedModeChosenFirst)
{
    RobotOptions options;
    options.Mode = OperatingMode::BATTERY_LOW;
    start(options);
    // start has already shown the page, so this configuration is read and kept while the page is
    // open; the next check makes sure that the page works on this same object.
    GlobalValues::KeepConfig(Await(ConfigViewModel::GetConfigViewModel()));
    ASSERT_EQ(page().ViewModel(), GlobalValues::Config);
    EXPECT_EQ(page().ViewModel()->SelectedItem(), "Mode 7 (no name)");
    const QString sheet = "sheet: The robot reported Mode 7 (no name). Please select the operating mode to "
                          "upload:: Startup|Semi-Autonomous Mode|Autonomous Mode|Download Mode";

    clickRobotButton("uploadConfigButton"); // the sheet cancelled
    EXPECT_TRUE(shown().shown.contains(sheet));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(
        LogLines().contains("Upload cancelled: no operating mode was selected for Mode 7 (no name)."));

    // The answer has to be queued before the click, because the sheet is answered while the upload
    // handler is still running.
    shown().actionSheetAnswers.enqueue("Semi-Autonomous Mode");
    clickRobotButton("uploadConfigButton");
    const QList<QByteArray> sent = writes();
    ASSERT_EQ(sent.size(), 3) << "the mode, then the configuration twice";
    EXPECT_EQ(flagByte(sent[0]), 0x01);
    EXPECT_EQ(static_cast<uint8_t>(sent[0][4]), 2) << "the mode byte";
    EXPECT_EQ(shown().toasts().last(), Success + "Configuration updated");
    EXPECT_EQ(
        robot->robot.WithFirmware([](RobotFirmware &f) { return f.OperatingConfig().OperationModeCurrent; }),
        OperatingMode::BASIC_MODE);
}

// A silent robot: with the mode unchanged both configuration writes run out their retries and the
// user is told; with a changed mode the upload ends after the mode write without a word of its own.
TEST_F(ConfigurationUpload, SilentRobot)
{
    // Has to live as long as both cases, so that the waits for a robot that never answers run in
    // scaled time.
    const ScaledTime faster(0.2);
    // A write without an answer goes out five times: two configuration writes make 2 x 5 = 10
    // packets, and the mode write, after which the upload ends, makes 1 x 5 = 5.
    const struct {
        const char *name = nullptr;
        bool changeMode = false;
        qsizetype writes = 0;
        QStringList toasts;
    } cases[] = {
        { "unchanged mode", false, 10, { Failure + "The Robot isn't responding." } },
        { "changed mode", true, 5, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run within one fixture, whose constructor runs just once, so what the case
        // before left on disk is removed here.
        ScreensTest::RemoveUserFiles();
        start(WithFaults({ .Silent = true }));
        if (c.changeMode)
            page().ViewModel()->setSelectedItem("Download Mode");
        const QString before = current(7);
        clickRobotButton("uploadConfigButton");
        const QList<QByteArray> sent = writes();
        EXPECT_EQ(sent.size(), c.writes);
        if (c.changeMode) {
            EXPECT_EQ(flagByte(sent.first()), 0x01);
        }
        EXPECT_EQ(shown().toasts(), c.toasts);
        // Compares two truth values: the line must be in the log when the mode was unchanged and
        // must be missing when it was changed.
        EXPECT_EQ(LogLines().contains("Failed to write operating configuration to robot."), !c.changeMode);
        EXPECT_EQ(current(7), before);
        EXPECT_TRUE(StoredRows().isEmpty());
        // The application goes before the robot it is linked to. start replaces the robot first
        // and the application second, so without these resets the old application would still be
        // running when its robot disappeared.
        app.reset();
        robot.reset();
    }
}

TEST_F(ConfigurationUpload, ARobotThatKeepsOtherValuesFailsTheCheckAndStoresNothing)
{
    // The robot answers, but holds a timeout of 20000 after the write, whatever was sent. With 15
    // typed, the comparison is between 20000 and 15000 and has to fail.
    start(WithFaults({ .TimeoutAfterWrite = 20000 }));
    type(7, "15");
    clickRobotButton("uploadConfigButton");

    EXPECT_EQ(shown().toasts(), QStringList({ Failure + "Configuration update failure" }));
    EXPECT_EQ(current(7), "20") << "the column shows what the robot holds";
    EXPECT_EQ(entry(7), "15") << "the entries keep what was typed";
    const QStringList log = LogLines();
    // The log must name the differing field and, as the very next line, give the verdict, so the
    // position is kept and not just the presence.
    const qsizetype difference
        = log.indexOf("OperatingConfig.Equals: Our Timeout is 20000. Argument Timeout is 15000");
    ASSERT_GE(difference, 0) << log.join('\n').toStdString();
    EXPECT_EQ(log.indexOf("Unit returned a configuration that is not equal to 'NewConfig'"), difference + 1);
    EXPECT_TRUE(StoredRows().isEmpty()) << "no Latest";
}

TEST_F(ConfigurationUpload, AnAnswerThatDoesNotDecodeIsDumpedInHexadecimal)
{
    // An answer that arrives ends the retries even when it cannot be decoded: two configuration
    // writes or one mode write, where a silent robot gets ten or five.
    const struct {
        const char *name;
        bool changeMode;
        qsizetype writes;
    } cases[] = {
        { "configuration write", false, 2 },
        { "mode write", true, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScreensTest::RemoveUserFiles();
        start(WithFaults({ .CorruptCrc = true }));
        if (c.changeMode)
            page().ViewModel()->setSelectedItem("Startup");
        const QString before = current(0);
        clickRobotButton("uploadConfigButton");

        EXPECT_EQ(writes().size(), c.writes) << "nothing is written after an answer nobody can read";
        EXPECT_EQ(shown().toasts(), QStringList({ Failure + "Configuration update failure" }));
        const QStringList log = LogLines();
        const qsizetype cast = log.indexOf("Casting of ReceivedData to OperatingConfig returned null");
        ASSERT_GE(cast, 0) << log.join('\n').toStdString();
        // The dump must hold 4 + 34 = 38 bytes as two-digit pairs. The third byte may have any
        // value, and the anchors leave no room for a shortened dump or further text.
        EXPECT_TRUE(
            QRegularExpression("^Trying to cast: AA-02-[0-9A-F]{2}-26(-[0-9A-F]{2}){34} to device config$")
                .match(log.value(cast + 1))
                .hasMatch())
            << log.value(cast + 1).toStdString();
        EXPECT_EQ(current(0), before) << "the current column keeps its record";
        EXPECT_TRUE(StoredRows().isEmpty());
        app.reset();
        robot.reset();
    }
}

TEST_F(ConfigurationUpload, BadValuesStopTheUploadBeforeTheLine)
{
    start();
    // Each number is refused only because of the other: row 0 must not be deeper than row 1, and
    // 20 against 15 is.
    type(0, "20");
    type(1, "15");
    // Zero toasts are reached at once, so this only clicks; the wait for the handler is the one
    // for the alert below.
    clickUntilToasts("uploadConfigButton", 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !shown().alerts().isEmpty(); }));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_FALSE(shown().shown.contains("busy: Uploading Configurations..."));
}

TEST_F(ConfigurationUpload, ADatabaseThatCannotBeOpenedLeavesTheRobotAsItWas)
{
    // SQLite cannot open a folder as a database file. The fixture's constructor has removed an
    // earlier file, so the path is free for the folder.
    ASSERT_TRUE(QDir().mkpath(GlobalValues::DatabasePath())) << "a folder where the file should be";
    start();
    // With a changed mode the first packet would be the mode write, so an empty list of writes
    // shows that the database is opened before anything is sent.
    page().ViewModel()->setSelectedItem("Startup");
    clickUntilToasts("uploadConfigButton", 1);
    EXPECT_TRUE(writes().isEmpty()) << "neither the mode nor the configuration is written";
    ASSERT_EQ(shown().toasts().size(), 1);
    EXPECT_TRUE(shown().toasts()[0].startsWith(Failure + "Could not upload the configuration: "))
        << shown().toasts()[0].toStdString();
    EXPECT_TRUE(LogLines().contains("Could not upload the configuration."));
    // The fixture's constructor removes only a file, so a folder left here would stay in the way
    // of the tests that follow.
    QDir(GlobalValues::DatabasePath()).removeRecursively();
}

} // namespace
