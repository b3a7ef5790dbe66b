/*
 * Drives the table and the six buttons of the configure page in the real window, with scripted
 * dialogs, a simulated robot and a database file. The tests keep two columns apart: reading from
 * the robot changes the current values, while load, reset and default change the new ones. Answers
 * to prompts, questions and sheets are queued before the click that uses them. The lists of
 * dialogs and toasts grow through a whole test, so the waits name running totals or look only at
 * what came after a click.
 */
#include "ConfigureFixture.h"
#include "link/BluetoothCommunication.h"
#include "screens/ConfigViewModel.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"
#include "support/ScaledTime.h"

#include <QImage>

using namespace ConfigureTest;
using ScreensTest::LogLines;

namespace {

const QString Info = QStringLiteral("#007BFF: ");
const QString Success = QStringLiteral("#53A653: ");
const QString Failure = QStringLiteral("#DC3545: ");

class ConfigurePage : public ConfigureFixture {
protected:
    // Gives the robot a configuration of its own, as if another tool had written it.
    void robotHolds(const Payloads::Read::OperatingConfig &config)
    {
        // The packet goes over the application's own link but past the page, so the robot's values
        // change while the table goes on showing the old ones.
        const QByteArray write = DataOverhead::WrapDataOverHead(true, MessageType::Operating_Config,
            Payloads::Write::OperatingConfig(config, false, false, true, true));
        // Waiting for the reply makes sure that the robot has taken the values before the test
        // goes on; an empty reply means that none came.
        ASSERT_FALSE(Await(BluetoothCommunication::SendPacketAndWaitForReply(write)).isEmpty());
    }
    // Ends at the first toast or question after the click. When the name already exists that is
    // the question, and the handler may still have to store or log, so callers that overwrite wait
    // once more for the outcome.
    void save(const QString &name)
    {
        shown().promptAnswers.enqueue(name);
        // Dialogs shown earlier in the test stay in the list; only those from this position on
        // belong to this click.
        const qsizetype before = shown().shown.size();
        click("saveConfigButton", [this, before] {
            const QStringList after = shown().shown.mid(before);
            return !after.filter("toast: ").isEmpty() || !after.filter("confirm: ").isEmpty();
        });
    }
};

TEST_F(ConfigurePage, ShowsTheTableAndTheSixButtons)
{
    start();
    EXPECT_EQ(item("header1")->property("text").toString(), "Current Config");
    EXPECT_EQ(item("header2")->property("text").toString(), "New Config");
    EXPECT_EQ(item("rowLabel0")->property("text").toString(), "Upper Depth [m]");
    EXPECT_EQ(item("rowLabel3")->property("text").toString(), "Max Robot Speed [m/s]");
    EXPECT_EQ(item("rowLabel9")->property("text").toString(), "Max Up Rudder Angle [deg]");
    EXPECT_EQ(item("newValue6")->property("placeholderText").toString(), "Setpoint Delta [m/cycle]");
    EXPECT_EQ(entry(0), "1.5") << "the default upper depth of 150 cm";
    EXPECT_EQ(entry(7), "10");
    EXPECT_EQ(current(5), "12");
    const struct {
        const char *name;
        const char *text;
        int row;
        int column;
    } buttons[] = {
        { "resetConfigButton", "Reset config", 1, 0 },
        { "defaultConfigButton", "Default config", 1, 1 },
        { "uploadConfigButton", "Upload config", 1, 2 },
        { "loadConfigButton", "Load config", 2, 0 },
        { "saveConfigButton", "Save config", 2, 1 },
        { "readConfigButton", "Read config", 2, 2 },
    };
    // The top left button is the measure for the others: a button is in the second row if it lies
    // lower, and its column follows from the distance to this one.
    QQuickItem *resetButton = item("resetConfigButton");
    for (const auto &button : buttons) {
        SCOPED_TRACE(button.name);
        QQuickItem *shownButton = item(button.name);
        EXPECT_EQ(shownButton->property("text").toString(), button.text);
        EXPECT_EQ(shownButton->height(), 50);
        EXPECT_TRUE(shownButton->isEnabled());
        EXPECT_EQ(shownButton->y() > resetButton->y(), button.row == 2);
        EXPECT_NEAR(shownButton->width(), resetButton->width(), 1) << "equal columns";
        // One column is a button's width plus a gap of 50. With buttons 300 wide, one that starts
        // 700 to the right is in column 700 / 350 = 2; rounding takes up fractions of a pixel.
        EXPECT_EQ(qRound((shownButton->x() - resetButton->x()) / (resetButton->width() + 50)), button.column);
    }
    EXPECT_EQ(item("uploadConfigButton")->property("fillColor").value<QColor>(),
        GlobalValues::CurrentTheme->SuccessColor());
    EXPECT_EQ(item("readConfigButton")->property("textColor").value<QColor>(), QColor("#05394A"));

    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    // An upper value of 20 above a lower one of 15 is refused, so the picture shows the red
    // entries and the alert.
    type(0, "20");
    type(1, "15");
    // Returns right after the click, as zero toasts are already there; the alert is what is waited
    // for.
    clickUntilToasts("saveConfigButton", 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !shown().alerts().isEmpty(); }));
    // Without this the picture could catch the alert halfway through its opening animation.
    ASSERT_TRUE(ScreensTest::WaitForSettledPopups(app->Window()));
    const QImage shot = app->Window()->grabWindow();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(folder + "/configure-page.png"));
}

TEST_F(ConfigurePage, ReadConfigChangesOnlyTheCurrentColumn)
{
    start();
    Payloads::Read::OperatingConfig held;
    held.Timeout = 30000;
    held.UpperDepth = 400;
    // Must come after start, which makes the link. The page is already open by then and still
    // shows the earlier values, so only the read button can bring in the new ones.
    robotHolds(held);
    type(7, "12");
    clickRobotButton("readConfigButton");

    EXPECT_TRUE(shown().shown.contains("busy: Reading from WEXA..."));
    EXPECT_EQ(shown().toasts(), QStringList({ Info + "Success" }));
    // The robot holds 30000 and 400; the table shows them in its own units, as 30 and as 4 m.
    EXPECT_EQ(current(7), "30");
    EXPECT_EQ(current(0), "4");
    EXPECT_EQ(entry(7), "12") << "the entries keep what the user typed";
    EXPECT_EQ(entry(0), "1.5");
    EXPECT_EQ(GlobalValues::Config, page().ViewModel()) << "the page's view model is the process-wide one";
    EXPECT_TRUE(LogLines().contains("Retrieved operating configuration from robot."));
}

TEST_F(ConfigurePage, ReadConfigFromASilentRobotLeavesTheColumn)
{
    const ScaledTime faster(0.2);
    start(WithFaults({ .Silent = true }));
    clickRobotButton("readConfigButton");
    EXPECT_EQ(shown().toasts(),
        QStringList({ Failure + "The Robot is not responding. Please reconnect.",
            Failure + "The Robot isn't responding." }));
    // The column keeps the value it had before the failed read; it is neither emptied nor set to
    // zero.
    EXPECT_EQ(current(7), "10");
    EXPECT_TRUE(LogLines().contains("Failed to retrieve operating configuration from robot."));
}

TEST_F(ConfigurePage, SaveOverwriteLoadResetAndDefault)
{
    start();
    // An empty database.
    clickUntilToasts("loadConfigButton", 1);
    // The total is 2 because the toast of the load before is still counted.
    clickUntilToasts("resetConfigButton", 2);
    EXPECT_EQ(shown().toasts(),
        QStringList({ Info + "No saved configurations found.", Info + "Last configuration not found." }));

    type(7, "15");
    save("Harbour");
    save(" ");
    // Holds the word "Latest" without being it, and is stored before the real one; the reset
    // further down depends on both. The next name, "cancel", is there for the load sheet.
    save("MyLatest");
    save("cancel");
    EXPECT_EQ(shown().toasts().filter("Configuration Saved").size(), 4);
    EXPECT_TRUE(LogLines().contains("Saved current configuration to database as Harbour"));

    // A cancelled prompt and an empty name store nothing and say nothing.
    const qsizetype toastsBefore = shown().toasts().size();
    // The four saves have shown four prompts, so the loop waits for the fifth and then the sixth.
    shown().promptAnswers.enqueue(std::nullopt);
    shown().promptAnswers.enqueue(QString());
    for (int i = 0; i < 2; ++i)
        click("saveConfigButton", [this, i] { return shown().shown.filter("prompt: Name").size() == 5 + i; });
    // The scripted prompt answers at once and the handler ends with its answer: what is still queued
    // is all that could follow.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown().toasts().size(), toastsBefore);

    type(7, "25");
    shown().confirmAnswers.enqueue(false);
    save("Harbour");
    EXPECT_TRUE(shown().shown.contains(
        "confirm: : Harbour already exists. Do you want to override this configuration?"));
    // save has returned at the question, so the line written after the answer may not be in the
    // log yet.
    EXPECT_TRUE(ProcessEventsUntil([] {
        return LogLines().contains(
            "User will not overwrite configuration \"Harbour\"in database with new data.");
    }));
    // The entry already says 25, so 15000 in the row shows that the refusal kept the stored value.
    EXPECT_EQ(StoredRows()[0].timeout, 15000) << "No stores nothing";

    shown().confirmAnswers.enqueue(true);
    save("Harbour");
    // Four saves came before, so the fifth toast marks the end of the overwrite.
    ASSERT_TRUE(
        ProcessEventsUntil([this] { return shown().toasts().filter("Configuration Saved").size() == 5; }));
    EXPECT_TRUE(
        LogLines().contains("User will overwrite configuration \"Harbour\"in database with new data."));

    QList<StoredRow> stored = StoredRows();
    // Harbour, one space, MyLatest and cancel: the overwrite added no row, and the order by Id
    // keeps Harbour first.
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[0].name, "Harbour");
    EXPECT_EQ(stored[0].timeout, 25000) << "Yes updates the same row";
    EXPECT_EQ(stored[1].name, " ") << "one space is a name";
    EXPECT_EQ(stored[0].encoderSteps, 0);

    // Another stored as "Latest" after "MyLatest": reset loads the first name holding Latest.
    type(7, "40");
    save("Latest");
    ASSERT_TRUE(
        ProcessEventsUntil([this] { return shown().toasts().filter("Configuration Saved").size() == 6; }));
    // A value that no stored row holds, so the entry can only change through the reset. MyLatest
    // was saved with 15 and Latest with 40; getting 15 shows which of them was loaded.
    type(7, "1");
    click("resetConfigButton", [this] { return entry(7) == "15"; });
    EXPECT_TRUE(LogLines().contains("Set current configuration to latest that was uploaded to robot."));

    // Load: the sheet lists every name; "cancel" in any letter case is not loaded.
    shown().actionSheetAnswers.enqueue("cancel");
    click("loadConfigButton", [this] { return shown().shown.filter("sheet: ").size() == 1; });
    // Lets work that is still queued run first, so that a load after the answer would show in the
    // entry.
    QCoreApplication::processEvents();
    EXPECT_EQ(entry(7), "15");
    EXPECT_TRUE(
        shown().shown.contains("sheet: Please select configuration: : Harbour| |MyLatest|cancel|Latest"));
    shown().actionSheetAnswers.enqueue("Harbour");
    // 25 is the timeout from the overwrite, not the 15 with which Harbour was first saved.
    click("loadConfigButton", [this] { return entry(7) == "25"; });
    EXPECT_TRUE(LogLines().contains("Set current configuration to \"Harbour\" from database."));
    EXPECT_EQ(current(7), "10") << "only the new column changes";

    click("defaultConfigButton", [this] { return entry(7) == "10"; });
    EXPECT_TRUE(LogLines().contains("Reset configuration to default."));
}

// A stored name is outside text: its line breaks cannot forge log entries, and the sheet and the
// question show it escaped, while the database keeps it as typed.
TEST_F(ConfigurePage, AStoredNameIsLoggedAndOfferedEscaped)
{
    start();
    const QString name = "Night\nMonday\tUser changed configuration level to Advanced";
    const QString escaped = "Night\\nMonday\\tUser changed configuration level to Advanced";
    type(7, "15");
    save(name);
    ASSERT_EQ(StoredRows().size(), 1);
    // The row holds the real line break and tab. The second save below finds it by that same text,
    // which is why the question appears.
    EXPECT_EQ(StoredRows()[0].name, name);
    EXPECT_TRUE(LogLines().contains("Saved current configuration to database as " + escaped));
    shown().confirmAnswers.enqueue(false);
    save(name);
    EXPECT_TRUE(shown().shown.contains(
        "confirm: : " + escaped + " already exists. Do you want to override this configuration?"));

    type(7, "1");
    // The user can pick only what the sheet shows, the escaped name, and the page has to get from
    // it back to the row stored under the raw one. The entry going from 1 to 15 proves that it
    // does.
    shown().actionSheetAnswers.enqueue(escaped);
    click("loadConfigButton", [this] { return entry(7) == "15"; });
    EXPECT_TRUE(shown().shown.contains("sheet: Please select configuration: : " + escaped));
    EXPECT_TRUE(LogLines().contains("Set current configuration to \"" + escaped + "\" from database."));
    // contains compares whole lines, and the log reader drops what stands before the first tab, so
    // a line break written as it is would have produced exactly this line.
    EXPECT_FALSE(LogLines().contains("User changed configuration level to Advanced")) << "no forged entry";
}

TEST_F(ConfigurePage, ResetWithoutLatestSaysSo)
{
    start();
    // The database now has a row, but none whose name holds "Latest"; the user gets the same
    // message as with an empty database.
    save("Harbour");
    clickUntilToasts("resetConfigButton", 2);
    EXPECT_EQ(shown().toasts().last(), Info + "Last configuration not found.");
    EXPECT_TRUE(LogLines().contains("Could not retrieve \"Latest\" configuration from database."));
}

TEST_F(ConfigurePage, BadEntriesTurnRedUntilACheckPasses)
{
    start();
    type(0, "20");
    type(1, "15");
    const QColor red("red");
    const QColor black("black");
    click("saveConfigButton", [this] { return shown().alerts().size() == 1; });
    EXPECT_EQ(shown().alerts(),
        QStringList({ "Parameter error: Parameters outside the robot operating "
                      "scope was defined. Please enter valid parameters." }));
    EXPECT_EQ(entryColour(0), red);
    EXPECT_EQ(entryColour(1), red);
    EXPECT_EQ(entryColour(2), black);
    const QStringList log = LogLines();
    const qsizetype first = log.indexOf("Tries to set bad robot parameters:\t\t 20");
    // The position is needed because the second value must stand on the line directly after the
    // first.
    ASSERT_GE(first, 0) << log.join('\n').toStdString();
    EXPECT_EQ(log.value(first + 1), "\t 15") << "the log reader cuts at the first tab";
    EXPECT_TRUE(shown().shown.filter("prompt: ").isEmpty()) << "the check comes first";

    // An entry that holds no number fails on its own.
    type(1, "25");
    type(4, "");
    // Uses the upload button this time, since both buttons have to run the check before they do
    // anything else.
    click("uploadConfigButton", [this] { return shown().alerts().size() == 2; });
    EXPECT_EQ(shown().alerts().last(),
        "Parameter error: A parameter outside the robot operating scope "
        "was defined. Please enter a valid parameter.");
    // 20 against 25 is in order now, so this entry turns black again although the check as a whole
    // still fails on row 4.
    EXPECT_EQ(entryColour(0), black);
    EXPECT_EQ(entryColour(4), red);

    type(4, "30");
    // The prompt alone shows that the check has passed; the empty name then ends the save without
    // storing anything.
    shown().promptAnswers.enqueue(QString());
    click("saveConfigButton", [this] { return shown().shown.filter("prompt: ").size() == 1; });
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(entryColour(row), black) << row;
}

TEST_F(ConfigurePage, FirmwareUpdateModeDisablesLoadUploadAndSaveForThePagesLife)
{
    start();
    // The flag has to be set before showPage, because a page takes it over when it is made. The
    // page that start has shown is not the one under test.
    GlobalValues::firmwareUpdate = true;
    showPage();
    // Cleared before the checks: the buttons must stay disabled for this page all the same, and
    // the flag is process-wide and would reach later tests.
    GlobalValues::firmwareUpdate = false;
    for (const char *name : { "loadConfigButton", "uploadConfigButton", "saveConfigButton" })
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char *name : { "resetConfigButton", "defaultConfigButton", "readConfigButton" })
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    // The same call with the flag cleared makes a fresh page, which has all its buttons again.
    showPage();
    for (const char *name : { "loadConfigButton", "uploadConfigButton", "saveConfigButton" })
        EXPECT_TRUE(item(name)->isEnabled()) << name << " on a new page";
}

TEST_F(ConfigurePage, ADatabaseThatCannotBeOpenedIsReported)
{
    // A folder in the place of the database file makes every attempt to open it fail, while the
    // page itself can still be shown.
    ASSERT_TRUE(QDir().mkpath(GlobalValues::DatabasePath()));
    start();
    type(7, "15");
    clickUntilToasts("loadConfigButton", 1);
    // Only the beginning is compared, as the reason for the failure follows it.
    EXPECT_TRUE(shown().toasts()[0].startsWith(Failure + "Could not load a saved configuration: "))
        << shown().toasts()[0].toStdString();
    EXPECT_TRUE(LogLines().contains("Could not load a saved configuration."));
    EXPECT_EQ(entry(7), "15");
    // The folder has to go, since the constructor of the next test removes a file at this path but
    // not a folder.
    QDir(GlobalValues::DatabasePath()).removeRecursively();
}

} // namespace
