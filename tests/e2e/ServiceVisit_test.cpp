// One whole service visit in the application's window, in the simulated Bluetooth world: the real
// BlueZ client against the mock BlueZ on a private bus, whose robot program serves the link, the real
// dialog host, a real WEXA.db and a temporary downloads folder. The files the visit leaves are then
// read by other programs, as the engineer's other tools would read them.

#include "VisitWindow.h"
#include "link/GlobalValues.h"
#include "link/ReadDeviceConfig.h"
#include "link/SimulatedWorld.h"
#include "link/platform/BluetoothLinux.h"
#include "screens/ConnectPage.h"
#include "screens/DiagnosticsPage.h"
#include "screens/PasswordHash.h"
#include "screens/RobotAction.h"
#include "screens/SensorPlot.h"
#include "screens/SettingsFile.h"
#include "screens/SettingsViewModel.h"
#include "storage/DatabaseFile.h"
#include "storage/platform/FileHandlingLinux.h"
#include "support/Await.h"
#include "support/FakeDesktop.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QValueAxis>
#include <QXYSeries>

using namespace ScreensTest;
using VisitWindow::RecordingDialogHost;

namespace {

// The name the simulated robot announces. It comes back in the search list's cell name, on the
// robot card, as the serial number in the saved file and in that file's title, so the checks
// follow this one constant.
const QString RobotName = QStringLiteral("WEXA 1001");
// One number in several spellings: the card shows 94 as v0.94, the file's header holds 0.94, and
// the settings file and the log version keep the plain 94.
constexpr uint16_t RobotFirmware = 94;
// The log fills its last page to more than 98 %, so the download counts complete; every record is
// decoded, the last included.
constexpr int LogRecords = 1410;
constexpr int DecodedRecords = LogRecords;
// A name that SQL would misread if it were pasted into a statement.
const QString ConfigurationName = QStringLiteral("Hull 7 'port side'");

// Another program's answer: its standard output; the test fails when it does not end well.
QString run(const QString &program, const QStringList &arguments)
{
    // The program gets its arguments as a list and no shell reads them, so paths, SQL and script
    // text need no quoting.
    QProcess process;
    process.start(program, arguments);
    // EXPECT lets the function go on after a failure, so the caller still gets whatever was
    // written, which is an empty string when the program never started.
    EXPECT_TRUE(process.waitForFinished(VisitWindow::WaitLimit)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The sensor-data file as Python's csv module reads it: the title, the record header's columns, and
// of the records their count, first and last sample number and last depth; every record has a whole
// number in each of the header's columns.
QJsonObject csvSummary(const QString &path)
{
    // Rows 0 to 3 are the title, the configuration's names, its values and the record header;
    // records start at row 4. A failed assert or a missing column ends Python with a non-zero exit
    // code, which run reports together with the traceback from standard error.
    const QString script = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
header = rows[3]
records = rows[4:]
assert all(len(r) == len(header) for r in records), 'ragged records'
assert all(v.lstrip('-').isdigit() for r in records for v in r), 'a value that is no whole number'
sample, depth = header.index('Sample'), header.index('SensorDepth')
print(json.dumps({'title': rows[0][0], 'configuration': dict(zip(rows[1], rows[2])), 'header': header, 'count': len(records),
                  'first': int(records[0][sample]), 'last': int(records[-1][sample]),
                  'lastDepth': int(records[-1][depth])}))
)");
    // When the script printed nothing, parsing yields an empty object, so the caller's lookups
    // give empty strings and zeros.
    return QJsonDocument::fromJson(
        run(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script, path }).toUtf8())
        .object();
}

// One string for each row, its columns joined by sqlite3's default separator, as in
// "Latest|25000". The database is opened read-only, so the look at it changes nothing.
QStringList sqliteRows(const QString &database, const QString &query)
{
    return run(QStringLiteral("sqlite3"), { QStringLiteral("-readonly"), database, query })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return SettingsFile::SplitLines(QString::fromUtf8(file.readAll()));
}

// The mode as octal digits, such as 600; trimming takes off the line end that stat prints.
QString permissions(const QString &path)
{
    return run(QStringLiteral("stat"), { QStringLiteral("-c"), QStringLiteral("%a"), path }).trimmed();
}

// Sets up and takes down the world around one App. The members are built in the order they are
// declared and destroyed in reverse, so the simulated world outlives the Bluetooth client, the
// services and the window. The test keeps its own pointers to the registered services to queue
// answers and read what was asked of them.
class ServiceVisit : public testing::Test {
protected:
    // The world comes first: Qt keeps the first system bus it connects to.
    ServiceVisit()
    {
        // The visit counts what it leaves behind, one file in the folder and two rows in the
        // database, so leftovers of an earlier run must go first.
        RemoveUserFiles();
        QFile::remove(GlobalValues::DatabasePath());
        QDir(downloads()).removeRecursively();
        QDir().mkpath(downloads());
        // The services are registered before startApplication builds the App. The file handling
        // gets the same fake desktop that the test holds.
        ServiceRegistry::Register<IBluetooth>(bluetooth);
        ServiceRegistry::Register<IDialogs>(dialogs);
        ServiceRegistry::Register<IDesktop>(desktop);
        ServiceRegistry::Register<IFileHandling>(std::make_shared<FileHandlingLinux>(desktop));
    }
    ~ServiceVisit() override
    {
        // The test has already dropped the App when it ran to its end; this covers a test that an
        // ASSERT ended early.
        app.reset();
        // Objects handed to deleteLater wait for an event loop, which no longer runs here. They
        // are deleted now, while the services are still registered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bluetooth->ClosePort();
        // The reverse of the order of registration.
        for (auto unregister :
            { &ServiceRegistry::Unregister<IFileHandling>, &ServiceRegistry::Unregister<IDesktop>,
                &ServiceRegistry::Unregister<IDialogs>, &ServiceRegistry::Unregister<IBluetooth> })
            unregister();
        // Checked last, so a Qt warning raised while the application is torn down fails the test
        // too.
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    }

    static QString downloads() { return TestEnvironment::HomeFolder() + QStringLiteral("/Downloads"); }

    // The application as its entry starts it: the window, the dialog host on it, then the start checks.
    void startApplication()
    {
        // The order matters: the dialog host needs the window, and the start checks run only once
        // the host is attached and the window is exposed.
        app = std::make_unique<App>();
        dialogs->Attach(app->Window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
        Await(app->OnStart());
        window.emplace(*app);
    }

    // Four KB for each page, less one page: 10 pages give 36 KB, and the single page of an empty
    // log gives 0 KB.
    static QString memoryText(int pages) { return QStringLiteral("%1 KB / 32 MB").arg(4 * pages - 4); }
    // Looks through the toasts since the start, so it cannot tell a repeated toast from its first
    // showing.
    bool toasted(const QString &toast) const { return dialogs->toasts.contains(toast); }
    // Waits join this with the sign on the screen, so that the next step does not begin while a
    // robot action still runs.
    static bool robotIdle() { return !RobotAction::Running(); }

    SimulatedWorld world;
    WarningCatcher warnings;
    const std::shared_ptr<BluetoothLinux> bluetooth = std::make_shared<BluetoothLinux>();
    const std::shared_ptr<RecordingDialogHost> dialogs = std::make_shared<RecordingDialogHost>();
    const std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::unique_ptr<App> app;
    std::optional<VisitWindow::Window> window;
};

// Each step builds on the state the one before it left, so the order is fixed. ASSERT stands where
// later lines could not go on without the result, EXPECT where the visit can continue and report
// more.
TEST_F(ServiceVisit, SearchConnectReadConfigureUploadDownloadReopenAndDisconnect)
{
    // The robot is in place before the application starts. Its program takes the firmware version
    // and the record count as text arguments.
    SimulatedWorld::Script(QStringLiteral("AddRobot"),
        { QStringLiteral("00:11:22:33:44:01"), RobotName,
            QVariantMap { { QStringLiteral("robot_args"),
                QStringList { QStringLiteral("--firmware-version"), QString::number(RobotFirmware),
                    QStringLiteral("--log-records"), QString::number(LogRecords), QStringLiteral("--baud"),
                    QStringLiteral("921600") } } } });
    startApplication();
    const VisitWindow::Window &w = *window;
    ASSERT_EQ(w.page()->objectName(), "ConnectPage");
    const QStringList started = LogLines();
    EXPECT_TRUE(started.contains("Application has access to filesystem."));
    EXPECT_TRUE(started.contains("Bluetooth adapter found."));

    // Search, connect and read.
    w.click("searchButton");
    const QString cell = "deviceListCell_" + RobotName;
    auto &connect = *qobject_cast<Pages::ConnectPage *>(app->MainPage().CurrentPage());
    // The model must hold exactly one row, so a robot listed twice would not pass. The cell on the
    // screen is awaited separately below, after the model has its row.
    ASSERT_TRUE(w.waitFor([&] { return connect.ViewModel()->BtDevices()->rowCount() == 1; }))
        << LogLines().join('\n').toStdString();
    ASSERT_NE(WaitForShown(w.page(), cell), nullptr);
    EXPECT_TRUE(w.waitFor([] {
        return LogLines().contains("Device found the following WEXA robots:\t\t" + RobotName);
    })) << LogLines().join('\n').toStdString();
    // The button is looked up inside this robot's cell, not in the whole page.
    ScreensTest::Click(Find<QQuickItem>(w.item(cell), "connectButton"));
    // The card alone is not enough: the battery text must be filled and the read finished before
    // the values below are compared.
    ASSERT_TRUE(
        w.waitFor([&] { return w.shows("robotCard") && !w.text("batteryStatus").isEmpty() && robotIdle(); }));
    EXPECT_FALSE(w.shows("searchButton"));
    EXPECT_EQ(w.text("robotName"), RobotName);
    EXPECT_EQ(w.text("hardwareVersion"), Payloads::Read::DeviceConfig::VersionText(102));
    EXPECT_EQ(w.text("firmwareVersion"), "v0.94");
    // 1410 times 29 is 40890 bytes; nine pages hold 36864 and ten hold 40960, so the log reaches
    // into the tenth page and the text reads 36 KB.
    EXPECT_EQ(w.text("memoryStatus"), memoryText(10)) << "1410 records of 29 bytes on pages of 4096";
    // 3200 of the 5000 between the two limits is 64 %.
    EXPECT_EQ(w.text("batteryStatus"), "64%") << "15200 between 12000 and 17000";
    EXPECT_TRUE(toasted("#53A653: Connected!"));
    EXPECT_TRUE(LogLines().join('\n').contains(" is successfully paired"));
    EXPECT_EQ(world.RunningRobots().size(), 1);
    w.render("visit-1-connected");

    // Advanced mode with the initial password, and auto-delete.
    w.open("Settings", "SettingsPage");
    EXPECT_FALSE(w.item("advancedSwitch")->property("checked").toBool());
    w.click("advancedSwitch");
    w.answer("Please enter password to enable advanced configuration.", "dialogAccept",
        QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD));
    ASSERT_TRUE(w.waitFor([] { return SettingsViewModel::Instance().AdvancedConfig(); }));
    // The Configure page is opened through this entry further down, so it has to be shown first.
    ASSERT_NE(WaitForShown(w.root(), "menuEntry_Configure"), nullptr);
    EXPECT_TRUE(LogLines().contains("User changed configuration level to Advanced"));
    // Set before the download, which then erases the robot's log; the reload near the end shows
    // the effect.
    w.click("deleteLogsAutoSwitch");
    EXPECT_TRUE(SettingsViewModel::Instance().DeleteLogsAuto());

    // Read, edit, save under a name and upload.
    w.open("Configure", "ConfigurePage");
    w.click("readConfigButton");
    ASSERT_TRUE(w.waitFor([&] { return toasted("#007BFF: Success") && robotIdle(); }));
    EXPECT_EQ(w.text("currentValue7"), "10") << "the robot's time-out of 10 s";
    // Typed in seconds; the saved file and the database hold the same value as 25000.
    w.type(w.item("newValue7"), "25");
    // Saving before the upload puts the named row ahead of the Latest row, the order the database
    // query expects at the end.
    w.click("saveConfigButton");
    w.answer("Please assign a name to the configuration:", "dialogAccept", ConfigurationName);
    ASSERT_TRUE(w.waitFor([&] { return toasted("#53A653: Configuration Saved"); }));
    w.click("uploadConfigButton");
    ASSERT_TRUE(w.waitFor([&] { return toasted("#53A653: Configuration updated") && robotIdle(); }));
    // The database is written as a step of its own, so the toast alone does not prove that the row
    // is there.
    ASSERT_TRUE(w.waitFor([] { return LogLines().contains("Saved latest configuration to database."); }));
    EXPECT_EQ(w.text("currentValue7"), "25") << "the robot's answer to the write";
    w.click("readConfigButton");
    // The first read's toast is still in the list, so only a count of two shows that the second
    // read has ended.
    ASSERT_TRUE(w.waitFor([&] { return dialogs->toasts.count("#007BFF: Success") == 2 && robotIdle(); }));
    EXPECT_EQ(w.text("currentValue7"), "25") << "read back from the robot";
    w.render("visit-2-configured");

    // Download with auto-delete, the plot and the saved file, then the file opened again.
    w.open("Evaluate", "DiagnosticsPage");
    auto &evaluate = *qobject_cast<Pages::DiagnosticsPage *>(app->MainPage().CurrentPage());
    ASSERT_TRUE(w.item("downloadDataButton")->isEnabled());
    w.click("downloadDataButton");
    QQuickItem *saved = w.dialog("Log file was saved as ");
    ASSERT_NE(saved, nullptr);
    // The message is taken before the click below dismisses the dialog.
    const QString savedMessage = Find<QQuickItem>(saved, "dialogMessage")->property("text").toString();
    // Declining the additional location is why no save request may reach the desktop.
    ScreensTest::Click(Find<QQuickItem>(saved, "dialogCancel"));
    ASSERT_TRUE(w.waitFor([&] { return robotIdle(); }));
    const QStringList files = QDir(downloads()).entryList({ "*" }, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(
        QRegularExpression(R"(^\d\d-\d\d-\d{4}-\d\d-\d\d_Sensor_Data\.csv$)").match(files[0]).hasMatch())
        << files[0].toStdString();
    const QString csv = downloads() + '/' + files[0];
    EXPECT_EQ(savedMessage,
        "Log file was saved as " + csv + ".\n Would you like to save the file in an additional location?");
    EXPECT_TRUE(LogLines().contains("Downloaded data saved to " + csv));
    EXPECT_TRUE(desktop->saveRequests.isEmpty()) << "no second copy";
    // Run after the download and again after the file is opened, so the file must give the same
    // plot as the robot did. An ASSERT in here leaves only the lambda, not the test.
    const auto checkPlot = [&] {
        SensorPlot &plot = *evaluate.viewModel()->Plot();
        EXPECT_EQ(plot.Chart().Points.size(), size_t(DecodedRecords));
        auto *series = qobject_cast<QXYSeries *>(w.page()->property("chartSeries").value<QObject *>());
        ASSERT_NE(series, nullptr);
        const auto axes = series->attachedAxes();
        ASSERT_EQ(axes.size(), 2);
        EXPECT_EQ(qobject_cast<QValueAxis *>(axes[0])->titleText(), "seconds");
        // Records lie 0.2 s apart with the first at zero, so the last of 1410 is at 1409 times
        // 0.2, which is 281.8 s.
        EXPECT_DOUBLE_EQ(qobject_cast<QValueAxis *>(axes[0])->max(), (DecodedRecords - 1) * 0.2);
        EXPECT_EQ(qobject_cast<QValueAxis *>(axes[1])->titleText(), "m");
        EXPECT_LT(plot.Chart().Points.back().y(), 0) << "depth is drawn downwards";
    };
    checkPlot();
    ASSERT_EQ(evaluate.viewModel()->ReadLogs2()->size(), DecodedRecords);
    EXPECT_FALSE(evaluate.viewModel()->LogHeader()) << "only a file read gives a header";
    w.render("visit-3-downloaded");

    // The answer is queued before the click, ready for when the application asks for a file.
    desktop->openAnswers.enqueue(csv);
    // The file's records are plotted last.
    const QSignalSpy replotted(evaluate.viewModel()->Plot(), &SensorPlot::ChartChanged);
    w.click("openDataButton");
    ASSERT_TRUE(w.waitFor([&] { return !replotted.isEmpty(); }));
    ASSERT_TRUE(evaluate.viewModel()->LogHeader().has_value());
    EXPECT_EQ(desktop->openRequests, QStringList({ ".csv" }));
    EXPECT_EQ(evaluate.viewModel()->LogsVersion(), RobotFirmware);
    checkPlot();
    const LogHeader &header = *evaluate.viewModel()->LogHeader();
    EXPECT_EQ(header.SerialNumber, RobotName);
    EXPECT_EQ(header.HardwareVersion, "1.2");
    EXPECT_EQ(header.FirmwareVersion, "0.94");
    ASSERT_TRUE(header.OperationalParameters);
    EXPECT_EQ(header.OperationalParameters->Timeout, 25000) << "the configuration the robot holds";
    // A copy, because it is compared with the file after the application and its view model are
    // gone.
    const Payloads::Read::SensorAndDiagnostics lastRecord = evaluate.viewModel()->ReadLogs2()->last();

    // Back on the connect page: the erased log shows at the reload; then disconnect.
    w.open("Connect", "ConnectPage");
    ASSERT_TRUE(w.shows("robotCard"));
    // The log is already erased, yet the card keeps the old text until a reload reads the robot
    // again.
    EXPECT_EQ(w.text("memoryStatus"), memoryText(10)) << "as read at the connect";
    w.click("reloadButton");
    ASSERT_TRUE(w.waitFor([&] { return w.text("memoryStatus") == memoryText(1) && robotIdle(); }))
        << "auto-delete left the robot's log empty";
    w.click("disconnectButton");
    ASSERT_TRUE(w.waitFor([&] { return w.shows("searchButton"); }));
    EXPECT_FALSE(GlobalValues::IsConnected);
    EXPECT_TRUE(LogLines().contains("Disconnecting from device."));
    EXPECT_TRUE(w.waitFor([&] { return world.RunningRobots().isEmpty(); })) << "the robot's line ended";
    // The whole list in order, so one extra toast anywhere in the visit fails here.
    EXPECT_EQ(dialogs->toasts,
        QStringList({ "#53A653: Connected!", "#007BFF: Success", "#53A653: Configuration Saved",
            "#53A653: Configuration updated", "#007BFF: Success" }))
        << "no warning and no failure on the way";

    // The application goes as its window closes.
    app->OnSleep();
    // The window helper was built on the App and goes before it. The files are read only after
    // both are gone.
    window.reset();
    app.reset();

    // The files, read by other programs.
    const QJsonObject data = csvSummary(csv);
    EXPECT_EQ(data["title"].toString(), RobotName + ", HW Version: v1.2, SW Version: v0.94");
    EXPECT_EQ(data["configuration"].toObject()["Timeout"].toString(), "25000");
    EXPECT_EQ(data["configuration"].toObject()["OperationModeCurrent"].toString(), "BASIC_MODE");
    EXPECT_EQ(data["count"].toInt(), DecodedRecords);
    EXPECT_EQ(data["first"].toInt(), 0);
    // Python's reading of the last record must agree with the application's own reading of the
    // same file.
    EXPECT_EQ(data["last"].toInt(), lastRecord.Sample);
    EXPECT_EQ(data["lastDepth"].toInt(), lastRecord.SensorDepth);
    EXPECT_EQ(data["header"].toArray().size(), 12);

    const QString database = GlobalValues::DatabasePath();
    // The quotes in the name must come back unchanged. The upload adds the row named Latest beside
    // the one the user saved.
    EXPECT_EQ(sqliteRows(database, "select Name, Timeout from DatabaseOperatingConfig order by Id"),
        QStringList({ ConfigurationName + "|25000", "Latest|25000" }));
    // Name and Id are left out of the columns, so the two rows collapse into one only when every
    // listed parameter is equal.
    EXPECT_EQ(sqliteRows(database,
                  "select count(*) from (select distinct OperationModeCurrent, UpperDepth, LowerDepth, "
                  "RudderSpeed, MaxRobotSpeed, MaxRoll, RudderWindow, SetpointDelta, Timeout, "
                  "MaxDownRudderAngle, MaxUpRudderAngle from DatabaseOperatingConfig)"),
        QStringList({ "1" }))
        << "what was saved is what was uploaded";

    // The settings are told apart by their line number alone, so the count is asserted before any
    // line is indexed.
    const QStringList settings = fileLines(SettingsFile::Path());
    ASSERT_EQ(settings.size(), 9) << settings.join('|').toStdString();
    EXPECT_EQ(settings[0], downloads());
    EXPECT_EQ(settings[1], "m");
    EXPECT_EQ(settings[2], "True") << "auto-delete";
    EXPECT_EQ(settings[3], SettingsViewModel::Instance().SoftwareVersionCurrent());
    EXPECT_EQ(settings[4], "Default");
    EXPECT_EQ(settings[5], "True") << "advanced mode";
    EXPECT_EQ(settings[6], QString::number(RobotFirmware)) << "the last robot's version";
    // The file must hold a hash that the password matches, and nowhere in that line the password
    // itself.
    EXPECT_TRUE(PasswordHash::Matches(settings[7], QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD)));
    EXPECT_FALSE(settings[7].contains(QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD)));
    EXPECT_EQ(settings[8], "5");
    // Only the owner may read and write the settings and the database.
    EXPECT_EQ(permissions(SettingsFile::Path()), "600");
    EXPECT_EQ(permissions(database), "600");
}

} // namespace
