// The evaluate page in a real QML engine against the simulated robot over a real pseudo-terminal,
// its files in a temporary downloads folder.

#include "link/CRCUtility.h"
#include "link/FailingWriteLink.h"
#include "link/RobotLink.h"
#include "screens/ConfigViewModel.h"
#include "screens/DiagnosticsPage.h"
#include "screens/InfoViewModel.h"
#include "screens/RobotAction.h"
#include "screens/ScreensTestSupport.h"
#include "screens/SensorPlot.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "screens/Themes.h"
#include "storage/SaveFolders.h"
#include "support/FakeFileHandling.h"
#include "support/ScaledTime.h"

#include <QAreaSeries>
#include <QCoreApplication>
#include <QDir>
#include <QLineSeries>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXYSeries>
#include <cmath>

using namespace ScreensTest;
using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;

namespace {

// Robots whose log fills its last page to more than 98 %, so a download counts complete.
RobotOptions robotWithRecords(int records, uint16_t firmware = 93)
{
    // The defaults set here suit a complete download, and tests override single fields on the
    // returned copy. At 92160 bytes a second the 40890 bytes of 1410 records pass in about half a
    // second. Tests that need time to interrupt a transfer lower the rate to an eighth, 11520.
    RobotOptions options;
    options.FirmwareVersion = firmware;
    options.LogRecords = records;
    options.BytesPerSecond = 92160;
    return options;
}
// A record of the newer layout takes 29 bytes, so 1410 × 29 = 40890, or 99.8 % of the 40960. A
// count that leaves more of the last page empty would make the download look partial, and the
// tests that expect a complete one would get a different file name and an extra question.
constexpr int FullPagesOfNewerRecords = 1410; // 40890 of 40960 bytes
// Every record, the last included.
constexpr int DecodedOfFullPages = FullPagesOfNewerRecords;

// Also notes what stood on screen and on disk when the busy dialog opened.
class WatchingDialogs : public FakeDialogs {
public:
    // Unset by default. It runs before the base class is told of the dialog, so a hook sees the
    // state just before the erase is announced.
    std::function<void()> onBusy;
    std::unique_ptr<BusyDialog> ShowBusy(const QString &title) override
    {
        if (onBusy)
            onBusy();
        return FakeDialogs::ShowBusy(title);
    }
};

// The robot on a line that the test can cut, as a robot switched off or out of range does.
struct VanishingRobot {
    // An optional, so that a test can destroy the robot with reset() in the middle of a transfer
    // while the link object and its registration live on.
    std::optional<SimulatedRobot> robot;
    std::shared_ptr<BluetoothLinux> link = std::make_shared<BluetoothLinux>();

    explicit VanishingRobot(RobotOptions options)
        : robot(std::in_place, std::move(options))
    {
        // The port path comes from the running robot, so the robot has to be built first; the
        // member order sees to that.
        link->OpenSerialPort(robot->PortPath());
        ServiceRegistry::Register<IBluetooth>(link);
        // This robot does not go through the fixture's connect(), so the retry limit is set here
        // to the 5 that the other tests expect.
        GlobalValues::MaxRetries = 5;
    }
    ~VanishingRobot() { ServiceRegistry::Unregister<IBluetooth>(); }
    // A copy would unregister the service a second time when destroyed, so copying is ruled out.
    VanishingRobot(const VanishingRobot &) = delete;
    VanishingRobot &operator=(const VanishingRobot &) = delete;
};

// Makes the log's first record hold a depth of FF FF, which no record of the older layout can read,
// with its packet's CRC mended so that the decoder takes it.
class UnreadableFirstRecord : public FailingWriteLink {
public:
    // The predicate says no to every packet, so writes such as the stop command still reach the
    // robot; only the downloaded bytes are altered.
    explicit UnreadableFirstRecord(std::shared_ptr<IBluetooth> robot)
        : FailingWriteLink(std::move(robot), [](const QByteArray &) { return false; })
    {
    }
    QCoro::Task<QByteArray> DownloadLogData() override
    {
        QByteArray chunk = co_await FailingWriteLink::DownloadLogData();
        // The exchange clears the flag on the first call whatever the chunk's size, so at most one
        // chunk is altered per download. The size check comes before the writes because byte 30,
        // the checksum, is the last one touched.
        if (std::exchange(first, false) && chunk.size() >= 31) {
            // The record starts after 4 bytes of packet header and its depth sits at bytes 16 and
            // 17, which makes 20 and 21 of the chunk. Both bytes are set, so their order does not
            // matter.
            chunk[4 + 16] = char(0xFF);
            chunk[4 + 17] = char(0xFF);
            // Recomputed last, over bytes 0 to 29 with the new depth in them. With the old
            // checksum the packet would fail its check before the decoder ever saw the depth, and
            // a different path would be tested.
            chunk[30] = char(CRCUtility::ComputeChecksum(QByteArrayView(chunk).first(30)));
        }
        co_return chunk;
    }
    // Needed before a further download through the same object, since the first one has used up
    // the flag.
    void Restart() { first = true; }

private:
    bool first = true;
};

// Gives each test a clean process-wide state, then a robot and a page on demand. The order is
// fixed: the constructor sets folders and settings, connect() brings up the robot, openPage()
// loads the QML, and the destructor undoes it all and fails the test on any caught warning.
// Settings, theme, device name and the diagnostics model are globals, so whatever a test changes
// there must be set again here or it leaks into the next test.
class EvaluatePage : public testing::Test {
protected:
    EvaluatePage()
    {
        RemoveUserFiles();
        files->downloads = downloads.path();
        ServiceRegistry::Register<IFileHandling>(files);
        // The diagnostics model outlives a page, so one left by an earlier test would bring its
        // records and plot along. With none set, a test can also tell that nothing was read.
        DiagnosticsViewModel::SetProcessWide(nullptr);
        SettingsViewModel &settings = SettingsViewModel::Instance();
        settings.setDownloadsPath(downloads.path());
        // The newer record layout is the default here. A test with an older robot has to change
        // this as well as the robot's own firmware version.
        settings.setLast_Connnected_Robot_Version(93);
        settings.setDeleteLogsAuto(false);
        settings.setAdvancedConfig(true);
        settings.setDepthUnit("m");
        // Five records a second, so one record is 0.2 s on the time axis. The expected axis ends
        // and tracker positions in the tests are worked out from this.
        settings.LoggingFrequency = 5;
        GlobalValues::Settings = &settings;
        GlobalValues::CurrentTheme = &theme;
        GlobalValues::IsConnected = true;
        GlobalValues::firmwareUpdate = false;
    }
    ~EvaluatePage() override
    {
        // The page goes first, while the link, the theme and the services it may use are still
        // there. It also goes before the warnings are checked, so that QML warnings raised while
        // closing count too.
        closePage();
        link.reset();
        // Info is a plain pointer to an object that the fixture's own member owns. It is cleared
        // here because that member is destroyed only after this body has run.
        GlobalValues::Info = nullptr;
        GlobalValues::KeepConfig(nullptr);
        GlobalValues::ConnectedDeviceName = formerDeviceName;
        ServiceRegistry::Unregister<IFileHandling>();
        DiagnosticsViewModel::SetProcessWide(nullptr);
        // The theme is a member too, so the global pointer must not outlive this body.
        GlobalValues::CurrentTheme = nullptr;
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    }

    void connect(RobotOptions options)
    {
        // Must come before openPage() and before any helper that reads from link, which is null
        // until then. The dialogs are registered here as well, so a test that brings its own robot
        // has to register them itself.
        link = std::make_unique<RobotLink>(std::move(options));
        ServiceRegistry::Register<IDialogs>(dialogs);
    }

    void openPage()
    {
        // The page object is made before the QML that binds to it and is handed over as an initial
        // property, so that the bindings find it on their first evaluation instead of warning
        // about a null object.
        page = std::make_unique<Pages::DiagnosticsPage>();
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Wexa/DiagnosticsPage.qml")));
        // The caller owns what the component creates, hence the unique_ptr. The cast gives null
        // both when loading fails and when the root is no item, though in the latter case the
        // error text is empty.
        view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            { { QStringLiteral("logic"), QVariant::fromValue<QObject *>(page.get()) } })));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        window.resize(1024, 768);
        // This sets the visual parent only; the view stays owned by its unique_ptr. Without the
        // parent and a size the chart would have no plot area to draw in.
        view->setParentItem(window.contentItem());
        view->setSize(window.size());
        window.show();
        // Clicks and window grabs need a window that is really shown. A failed ASSERT in a helper
        // leaves the helper only, and the test body goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Auto-delete on, and a file where the downloads folder should be: nothing can be saved there.
    void blockDownloadsFolderWithAutoDelete()
    {
        SettingsViewModel &settings = SettingsViewModel::Instance();
        settings.setDeleteLogsAuto(true);
        QFile blocker(downloads.filePath("blocked"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The parent of this path is a regular file, so the folder can be neither found nor made,
        // whatever rights the test runs with. Removing write permission instead would not stop a
        // root user.
        settings.setDownloadsPath(downloads.filePath("blocked/Downloads"));
    }

    void closePage()
    {
        // As the shell does: the QML page goes before the page object it binds to.
        if (page)
            page->OnDisappearing();
        // The view is dropped before the page. In the other order its bindings would be evaluated
        // once more against a destroyed object, and the warnings would fail the test. Calling this
        // twice does no harm, as both pointers are null by then and the page is checked first.
        view.reset();
        page.reset();
    }

    SensorPlot &plot() { return *page->viewModel()->Plot(); }
    // Null when the view has no such property or it holds another type, so tests check the result
    // before they use it.
    QXYSeries *series()
    {
        return qobject_cast<QXYSeries *>(view->property("chartSeries").value<QObject *>());
    }

    // Clicks the button and waits until the robot action it started has ended.
    void clickAndWait(const char *button)
    {
        // The wait ends as soon as no action runs, so it relies on the click having started the
        // action by the time Click returns. Dialog answers and progress hooks have to be in place
        // before this call.
        Click(Find<QQuickItem>(view.get(), button));
        ASSERT_TRUE(ProcessEventsUntil([] { return !RobotAction::Running(); }, std::chrono::seconds(60)));
    }

    QStringList savedFiles(const QString &pattern = "*.csv") const
    {
        // Looks at the top of the temporary folder only and sorts by name. Files in subfolders,
        // such as those in a downloads path that a test has moved, are not listed.
        return QDir(downloads.path()).entryList({ pattern }, QDir::Files, QDir::Name);
    }

    // Records of the newer layout plotted before the test's download.
    void plotEarlierRecords(int count)
    {
        // Only the sample numbers are set, as the tests that use this compare counts: the same
        // number of points afterwards shows that the download left the plot alone.
        QList<SensorAndDiagnostics> records(count);
        for (int i = 0; i < count; ++i)
            records[i].Sample = i;
        // The version and the records go into the model before the graph is updated, so that the
        // update finds a complete set to plot.
        page->viewModel()->setLogsVersion(93);
        page->viewModel()->setReadLogs2(records);
        page->UpdateGraph(93, QStringLiteral("SensorDepth"));
        ASSERT_EQ(plot().Chart().Points.size(), size_t(count));
    }

    bool sentStopCommand()
    {
        // Builds the packet the way the application does and looks for it among all those the
        // robot has received so far. Only the length and the 17 bytes from index 3 are compared,
        // so packets that differ in the leading three bytes or from byte 20 on still match.
        const QByteArray stop
            = DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::StopDownload);
        const QList<QByteArray> received = link->ReceivedPackets();
        return std::any_of(received.begin(), received.end(), [&](const QByteArray &packet) {
            return packet.size() == stop.size() && packet.mid(3, 17) == stop.mid(3, 17);
        });
    }

    void expectReadableByPython(const QString &path, int records, int columns)
    {
        // Reads the file with a parser that shares no code with the application. The first line
        // must be one quoted field with commas inside, then come the parameter names, their values
        // and the column names. 1410 records therefore make 1414 rows. From the column names on,
        // every row has the same width, and every value below them is a whole number.
        QProcess python;
        python.start("python3",
            { "-c",
                "import csv,sys\n"
                "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                "assert rows[0][0].count(',')>=2, rows[0]\n"
                "assert len(rows)==4+int(sys.argv[2]), len(rows)\n"
                "assert all(len(r)==int(sys.argv[3]) for r in rows[3:]), 'columns'\n"
                "assert all(v.lstrip('-').isdigit() for r in rows[4:] for v in r)\n",
                path, QString::number(records), QString::number(columns) });
        // False also when python3 cannot be started, so a missing interpreter fails the check
        // instead of passing unnoticed.
        ASSERT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }

    // Removes itself with its contents at the end. It is declared first and so destroyed last,
    // after everything that may still hold a file in it.
    QTemporaryDir downloads;
    DefaultTheme theme;
    const std::shared_ptr<FakeFileHandling> files = std::make_shared<FakeFileHandling>();
    const std::shared_ptr<WatchingDialogs> dialogs = std::make_shared<WatchingDialogs>();
    std::unique_ptr<RobotLink> link;
    std::unique_ptr<InfoViewModel> info;
    // Read by the member initialiser, before a test can change the name, and put back in the
    // destructor.
    const QString formerDeviceName = GlobalValues::ConnectedDeviceName;
    // Declared before the engine, so that it is there to catch what the engine reports from its
    // construction on.
    WarningCatcher warnings;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<Pages::DiagnosticsPage> page;
    // Members are destroyed in reverse order, so the view goes before page, window and engine even
    // if closePage() was not called. Keep it below them.
    std::unique_ptr<QQuickItem> view;
};

TEST_F(EvaluatePage, ACompleteDownloadIsPlottedAndSavedInTheDownloadsFolder)
{
    connect(robotWithRecords(FullPagesOfNewerRecords));
    // What the connect page keeps of the robot: its device information as read, and its operating
    // configuration (other than the defaults, so the file shows where its values came from).
    info = Await(InfoViewModel::GetInfoViewModel());
    ASSERT_TRUE(info && info->DeviceInfo());
    GlobalValues::Info = info.get();
    GlobalValues::ConnectedDeviceName = "WEXA 1001";
    auto robotConfig = std::make_shared<Payloads::Read::OperatingConfig>();
    robotConfig->OperationModeCurrent = OperatingMode::MANUAL_MODE;
    robotConfig->UpperDepth = 321;
    robotConfig->Timeout = 4321;
    auto config = std::make_unique<ConfigViewModel>();
    config->setOldOptConfig(std::make_unique<OperatingConfigView>(robotConfig, "m"));
    // Hands over ownership of the configuration. The destructor passes null to the same function
    // to let go of it.
    GlobalValues::KeepConfig(std::move(config));
    openPage();
    // Taken before the download as the reference for what the file should hold. The lambda returns
    // the list by value, so it does not refer into the firmware object.
    const QList<LogSample> robotSamples
        = link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Samples(); });
    clickAndWait("downloadDataButton");

    const QStringList saved = savedFiles();
    ASSERT_EQ(saved.size(), 1);
    // Anchored at both ends, so a name with the PARTIAL suffix does not match. The digits are left
    // open because they come from the clock.
    EXPECT_TRUE(
        QRegularExpression(R"(^\d\d-\d\d-\d{4}-\d\d-\d\d_Sensor_Data\.csv$)").match(saved[0]).hasMatch())
        << saved[0].toStdString();
    const QString path = downloads.path() + '/' + saved[0];
    EXPECT_TRUE(dialogs->shown.contains("confirm: : Log file was saved as " + path
        + ".\n Would you like to save the file in an additional location?"));
    EXPECT_TRUE(LogLines().contains("Downloaded data saved to " + path));
    EXPECT_FALSE(dialogs->shown.join('|').contains("Partial download"));
    EXPECT_EQ(GlobalValues::MaxRetries, 5) << "restored after the download";

    const QList<SensorAndDiagnostics> fromFile = Await(files->ReadLogFile2(path));
    ASSERT_EQ(fromFile.size(), DecodedOfFullPages);
    EXPECT_EQ(fromFile.last().SensorDepth, robotSamples[DecodedOfFullPages - 1].SensorDepth);
    // Samples count from 0, so the last of 1410 records is number 1409. Together with the size
    // this shows that none is missing at the end.
    EXPECT_EQ(fromFile.last().Sample, DecodedOfFullPages - 1);
    expectReadableByPython(path, DecodedOfFullPages, 12);

    // Opened without the text flag, so that the carriage returns stay in the lines and the
    // comparisons cover the line endings too.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().toStdString(), "\"WEXA 1001, HW Version: v1.2, SW Version: v0.93\"\r\n");
    EXPECT_EQ(file.readLine().toStdString(),
        "OperationModeCurrent,RudderSpeed,MotorEncodeStepsPerDegree,MotorEncoderPositionEndStopOne,"
        "MotorEncoderPositionEndStopTwo,MaxRobotSpeed,MaxRoll,RudderWindow,Setpoint,UpperDepth,LowerDepth,"
        "SetpointDelta,Timeout,MaxDownRudderAngle,MaxUpRudderAngle\r\n");
    // MANUAL_MODE, 321 in the tenth column and 4321 in the thirteenth are the three values set
    // above. The rest are the structure's defaults.
    EXPECT_EQ(file.readLine().toStdString(),
        "MANUAL_MODE,3000,0,0,0,100,25,12000,500,321,2000,20,4321,15000,12000\r\n");
    // Read back from the file's first line: v1.2 becomes 12 and v0.93 becomes 93.
    EXPECT_EQ(Await(files->GetLogVersion(path)), std::make_pair(12, 93)) << "the robot's own versions";
    const LogHeader header = Await(files->ReadLogHeader(path));
    EXPECT_EQ(header.SerialNumber, "WEXA 1001");
    ASSERT_TRUE(header.OperationalParameters);
    EXPECT_EQ(header.OperationalParameters->UpperDepth, 321);

    EXPECT_EQ(GlobalValues::Diagnostics, page->viewModel());
    ASSERT_TRUE(plot().HasAxes());
    QXYSeries *drawn = series();
    ASSERT_NE(drawn, nullptr);
    const auto axes = drawn->attachedAxes();
    ASSERT_EQ(axes.size(), 2);
    const auto *x = qobject_cast<QValueAxis *>(axes[0]);
    const auto *y = qobject_cast<QValueAxis *>(axes[1]);
    EXPECT_EQ(x->titleText(), "seconds");
    // The first record is at 0 and the last at 1409 × 0.2 = 281.8 s. The axis ends exactly there
    // and is not rounded up to a neat number.
    EXPECT_DOUBLE_EQ(x->max(), (DecodedOfFullPages - 1) * 0.2);
    EXPECT_EQ(y->titleText(), "m");
    EXPECT_DOUBLE_EQ(y->min(), plot().Chart().YAxis->Minimum);
    EXPECT_DOUBLE_EQ(y->max(), plot().Chart().YAxis->Maximum);
    EXPECT_LT(plot().Chart().Points.back().y(), 0) << "depth is drawn downwards";
    EXPECT_EQ(drawn->color(), QColor(5, 57, 74));
    // More records than pixel columns: their band in the series colour; markers would only smear.
    EXPECT_TRUE(plot().DrawnAsBand());
    EXPECT_FALSE(drawn->pointsVisible());
    // When the band is drawn the line series is left empty; it stays attached to the axes and
    // keeps its colour. The points are in the band's two border series instead.
    EXPECT_EQ(drawn->count(), 0);
    const auto *band = qobject_cast<QAreaSeries *>(view->property("chartBand").value<QObject *>());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->color(), QColor(5, 57, 74));
    EXPECT_EQ(band->pen().color(), QColor(5, 57, 74));
    const auto columns = Find<QQuickItem>(view.get(), "chartView")->property("plotArea").toRectF().width();
    // One point per pixel column on each border. The tolerance of 1 allows for a plot area whose
    // width is not a whole number.
    EXPECT_NEAR(band->upperSeries()->count(), columns, 1);
    EXPECT_EQ(band->lowerSeries()->count(), band->upperSeries()->count());
    EXPECT_EQ(
        link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Samples().size(); }),
        FullPagesOfNewerRecords)
        << "auto-delete is off";
}

TEST_F(EvaluatePage, APartialDownloadRetriedOnYesSavesBothFiles)
{
    RobotOptions options = robotWithRecords(FullPagesOfNewerRecords);
    // The robot stops after 689 whole records (689 × 29 = 19981 bytes) and 19 bytes of the next,
    // which must be dropped. The cut applies to each download, so the retry ends at the same
    // place.
    options.Faults.CutStreamAtByte = 20000;
    connect(options);
    openPage();
    // Yes to the retry and no second copy; then no retry and no second copy.
    for (const bool answer : { true, false, false, false })
        dialogs->confirmAnswers.enqueue(answer);
    clickAndWait("downloadDataButton");

    EXPECT_EQ(dialogs->progressDialogs.size(), 2) << "a second download";
    EXPECT_EQ(dialogs->shown.filter("confirm: Partial download: The download stopped before").size(), 2);
    EXPECT_EQ(
        LogLines().filter("Device configuration not received as last package. Data may be partial.").size(),
        2);
    const QStringList saved = savedFiles();
    // Both downloads usually fall in the same minute, and the name holds nothing finer, so two
    // files also show that the second did not overwrite the first.
    ASSERT_EQ(saved.size(), 2) << saved.join(' ').toStdString();
    for (const QString &name : saved) {
        EXPECT_TRUE(name.contains("_Sensor_Data_PARTIAL")) << name.toStdString();
        EXPECT_EQ(Await(files->ReadLogFile2(downloads.path() + '/' + name)).size(), 20000 / 29);
    }
}

TEST_F(EvaluatePage, ACancelledDownloadStopsTheRobotAndKeepsWhatCame)
{
    RobotOptions options = robotWithRecords(4000);
    // 4000 records of 29 bytes are 116000 bytes, about ten seconds at this rate. The cancel at the
    // fourth percentage thus falls well before the end.
    options.BytesPerSecond = 11520;
    connect(options);
    openPage();
    dialogs->onProgress = [](FakeDialogs::Progress &progress) {
        // Compared with == so that percentages arriving after the cancel do not cancel again.
        if (progress.percentages.size() == 4)
            progress.onCancel();
    };
    clickAndWait("downloadDataButton");

    EXPECT_TRUE(dialogs->shown.join('|').contains("confirm: Partial download"));
    EXPECT_TRUE(sentStopCommand());
    EXPECT_FALSE(link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.IsStreaming(); }));
    const QStringList saved = savedFiles();
    ASSERT_EQ(saved.size(), 1);
    // How many records arrive before the cancel depends on timing, so the count is only bounded.
    // The exact check is that the model holds as many records as the file.
    const int records = int(Await(files->ReadLogFile2(downloads.path() + '/' + saved[0])).size());
    EXPECT_GT(records, 0);
    EXPECT_LT(records, 4000);
    EXPECT_EQ(page->viewModel()->ReadLogs2()->size(), records);
}

TEST_F(EvaluatePage, FiveEmptyResultsEndInAWarning)
{
    RobotOptions options = robotWithRecords(10);
    options.Faults.Silent = true;
    connect(options);
    openPage();
    // A named object, so that the scale lasts until the end of the test. As a temporary it would
    // be gone before the click.
    const ScaledTime faster(0.05);
    clickAndWait("downloadDataButton");

    const QStringList log = LogLines();
    for (int tries = 1; tries <= 5; ++tries)
        EXPECT_TRUE(
            log.contains(QStringLiteral("Failed to download log data, trying again (%1/5)").arg(tries)));
    EXPECT_TRUE(log.contains("No sensor data found."));
    EXPECT_EQ(dialogs->toasts(), QStringList({ "#FFC107: No sensor data found, please try again" }));
    // Each of the five tries opens a progress dialog of its own.
    EXPECT_EQ(dialogs->progressDialogs.size(), 5);
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_FALSE(plot().HasAxes());
    EXPECT_EQ(GlobalValues::MaxRetries, 5);
}

TEST_F(EvaluatePage, AutoDeleteErasesACompleteLogOnlyOnceItsFileIsWritten)
{
    SettingsViewModel::Instance().setDeleteLogsAuto(true);
    connect(robotWithRecords(FullPagesOfNewerRecords));
    openPage();
    // Start values that the checks below reject, so the test fails if the hook never runs.
    size_t plottedAtBusy = 0;
    qsizetype filesAtBusy = -1;
    dialogs->onBusy = [&] {
        plottedAtBusy = plot().Chart().Points.size();
        filesAtBusy = savedFiles().size();
    };
    clickAndWait("downloadDataButton");

    EXPECT_TRUE(dialogs->shown.contains("busy: Deleting Sensor Data..."));
    EXPECT_EQ(plottedAtBusy, size_t(DecodedOfFullPages));
    EXPECT_EQ(filesAtBusy, 1);
    EXPECT_EQ(savedFiles().size(), 1);
    EXPECT_TRUE(
        link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Samples().isEmpty(); }));
}

TEST_F(EvaluatePage, SavedFilesOfBothLayoutsOpenInTheirOwnLayout)
{
    connect(robotWithRecords(10));
    openPage();
    QList<SensorMinimal> older(30);
    for (int i = 0; i < 30; ++i) {
        older[i].Sample = i;
        older[i].SensorDepth = 100 + i;
    }
    QList<SensorAndDiagnostics> newer(20);
    for (int i = 0; i < 20; ++i)
        newer[i].Sample = i;
    const QString olderPath = downloads.path() + "/older.csv";
    const QString newerPath = downloads.path() + "/newer.csv";
    ASSERT_TRUE(Await(files->SaveFile(older, olderPath, false, {})));
    ASSERT_TRUE(Await(files->SaveFile(newer, newerPath, false, {})));

    // The two answers are taken in turn, one for each click on the open button.
    files->desktop->openAnswers.enqueue(olderPath);
    files->desktop->openAnswers.enqueue(newerPath);
    Click(Find<QQuickItem>(view.get(), "openDataButton"));
    // The files hold different numbers of records, 30 and 20, so a wait cannot be satisfied by the
    // plot of the other file.
    ASSERT_TRUE(ProcessEventsUntil([&] { return plot().Chart().Points.size() == 30; }));
    EXPECT_EQ(plot().Chart().XAxis->Title, "samples") << "the older layout over its sample numbers";
    // The last depth is 100 + 29 = 129, drawn downwards and in metres: -1.29. Compared as floats
    // because the scaling by 0.01f is not exact in double.
    EXPECT_FLOAT_EQ(float(plot().Chart().Points.back().y()), -129 * 0.01f);
    // Few records far apart: the line itself, with circle markers.
    EXPECT_FALSE(plot().DrawnAsBand());
    EXPECT_EQ(series()->count(), 30);
    EXPECT_TRUE(series()->pointsVisible());

    Click(Find<QQuickItem>(view.get(), "openDataButton"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return plot().Chart().Points.size() == 20; }));
    EXPECT_EQ(plot().Chart().XAxis->Title, "seconds");
    EXPECT_EQ(page->viewModel()->ReadLogs()->size(), 30) << "the other list stays";

    // A new page shows the kept records again.
    closePage();
    openPage();
    // The model is kept for the whole process and not by the page, so the new page finds the
    // records of the file opened last.
    EXPECT_EQ(plot().Chart().Points.size(), 20u);
}

TEST_F(EvaluatePage, AFileThatIsNoSensorDataIsReportedAndChangesNothing)
{
    connect(robotWithRecords(10));
    openPage();
    const QString path = downloads.path() + "/shopping.csv";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("milk,eggs\r\n2,12\r\n");
    file.close();
    files->desktop->openAnswers.enqueue(path);
    Click(Find<QQuickItem>(view.get(), "openDataButton"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs->toasts().isEmpty(); }));
    EXPECT_EQ(
        dialogs->toasts(), QStringList({ "#DC3545: The file could not be read as sensor data: " + path }));
    EXPECT_FALSE(plot().HasAxes());
    // The constructor cleared this pointer, so null here means that the failed read did not put a
    // model in place either.
    EXPECT_EQ(GlobalValues::Diagnostics, nullptr) << "nothing was read";
}

// A file name is outside text: a line feed in it neither starts a log entry of its own nor breaks the
// toast.
TEST_F(EvaluatePage, AnOpenedFileNameIsEscapedInTheLogAndTheToast)
{
    connect(robotWithRecords(10));
    openPage();
    // On Linux a folder name may hold a line feed and a tab. What follows the line feed looks like
    // a log entry with a time of its own.
    const QString folder = downloads.path() + "/forged\n12:00:00\tUser changed configuration level";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The expected form, with backslash and letter in place of the line feed and the tab. The rest
    // of the path stays as it is.
    const QString shown = downloads.path() + "/forged\\n12:00:00\\tUser changed configuration level";
    const struct {
        const char *what;
        QString name;
        QByteArray contents;
        QString outcome; // the toast's and the log's sentence before the name
        QString colour;
    } cases[] = {
        { "not sensor data", "/shopping.csv", "milk,eggs\r\n2,12\r\n",
            "The file could not be read as sensor data: ", "#DC3545" },
        { "no records", "/none.csv", {}, "The file holds no sensor records: ", "#FFC107" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder + c.name;
        // Empty contents stand for a file that the application writes itself from an empty list,
        // so it has a proper header and no records. A file of zero bytes would be a different
        // case.
        if (c.contents.isEmpty()) {
            ASSERT_TRUE(Await(files->SaveFile(QList<SensorAndDiagnostics> {}, path, false, {})));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        // The toasts are read from this list. Left uncleared, the toast of the previous case would
        // end the wait below at once.
        dialogs->shown.clear();
        files->desktop->openAnswers.enqueue(path);
        Click(Find<QQuickItem>(view.get(), "openDataButton"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs->toasts().isEmpty(); }));
        const QString text = c.outcome + shown + c.name;
        EXPECT_EQ(dialogs->toasts(), QStringList({ c.colour + ": " + text }));
        EXPECT_TRUE(LogLines().contains(text)) << LogLines().join('\n').toStdString();
        // Had the line feed reached the log as it is, the rest of the folder name could pass for
        // an entry of its own; this looks for one.
        for (const QString &line : LogLines())
            EXPECT_FALSE(line.startsWith("User changed")) << line.toStdString();
    }
}

TEST_F(EvaluatePage, ADownloadNoFolderTakesIsKeptInTheApplicationsOwnFolderBeforeTheErase)
{
    // The save dialog that follows the failed save is cancelled.
    blockDownloadsFolderWithAutoDelete();
    // This folder is outside the temporary one and may hold files of an earlier run, which would
    // spoil the count of one below.
    QDir(SaveFolders::OwnFolder()).removeRecursively();
    connect(robotWithRecords(FullPagesOfNewerRecords));
    openPage();
    clickAndWait("downloadDataButton");

    EXPECT_EQ(files->desktop->saveRequests.size(), 1) << "the save dialog after the failed save";
    EXPECT_TRUE(LogLines().contains("The save dialog was cancelled."));
    // The download is complete, so after two failed places the third one has to hold it before the
    // robot's copy may go.
    const QStringList kept = QDir(SaveFolders::OwnFolder()).entryList({ "*.csv" }, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString path = SaveFolders::OwnFolder() + '/' + kept[0];
    EXPECT_EQ(Await(files->ReadLogFile2(path)).size(), DecodedOfFullPages);
    const QString told = "The sensor data could not be saved in the downloads folder or a chosen file. "
                         "They were saved as "
        + path;
    EXPECT_TRUE(dialogs->toasts().contains("#FFC107: " + told)) << dialogs->toasts().join('|').toStdString();
    EXPECT_TRUE(LogLines().contains(told));
    EXPECT_TRUE(dialogs->shown.contains("busy: Deleting Sensor Data...")) << "a file holds the log";
    // Not covered by the temporary folder's own cleanup.
    QDir(SaveFolders::OwnFolder()).removeRecursively();
}

TEST_F(EvaluatePage, ALogThatNoFileTookStaysOnTheRobot)
{
    blockDownloadsFolderWithAutoDelete();
    // Not even the application's own folder can be made.
    QDir(SaveFolders::OwnFolder()).removeRecursively();
    // A regular file under the folder's own name, so that making the folder fails as well. The old
    // folder has to be removed first, or the file could not be created.
    QFile ownBlocker(SaveFolders::OwnFolder());
    ASSERT_TRUE(ownBlocker.open(QIODevice::WriteOnly));
    ownBlocker.close();
    connect(robotWithRecords(FullPagesOfNewerRecords));
    openPage();
    clickAndWait("downloadDataButton");
    // Removed before the checks, so that later tests find the path free again however these turn
    // out.
    QFile::remove(SaveFolders::OwnFolder());

    EXPECT_FALSE(dialogs->shown.contains("busy: Deleting Sensor Data..."));
    // Auto-delete is on and the download was complete; the records are still there only because no
    // file holds them.
    EXPECT_EQ(
        link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Samples().size(); }),
        FullPagesOfNewerRecords);
    const QString told = "The sensor data could not be saved in the downloads folder or a chosen file. Nor "
                         "could they be kept anywhere else.";
    EXPECT_TRUE(dialogs->toasts().contains("#DC3545: " + told)) << dialogs->toasts().join('|').toStdString();
    EXPECT_TRUE(LogLines().contains(told));
}

TEST_F(EvaluatePage, AMissingDownloadsFolderIsMade)
{
    // Two levels are missing, fresh and the folder in it, so the whole path has to be made and not
    // just its last part.
    SettingsViewModel::Instance().setDownloadsPath(downloads.filePath("fresh/Downloads"));
    connect(robotWithRecords(FullPagesOfNewerRecords));
    openPage();
    clickAndWait("downloadDataButton");
    EXPECT_EQ(QDir(downloads.filePath("fresh/Downloads")).entryList({ "*.csv" }, QDir::Files).size(), 1);
}

TEST_F(EvaluatePage, TheSecondCopysLogLineNamesTheFileWrittenOrTheCancel)
{
    connect(robotWithRecords(FullPagesOfNewerRecords));
    openPage();
    const QString chosen = downloads.filePath("chosen.csv");
    dialogs->confirmAnswers.enqueue(true);
    files->desktop->saveAnswers.enqueue(chosen);
    clickAndWait("downloadDataButton");
    EXPECT_TRUE(LogLines().contains("Downloaded data saved to " + chosen));
    EXPECT_EQ(Await(files->ReadLogFile2(chosen)).size(), DecodedOfFullPages);

    // Yes to the second copy again, but this time no file name is queued for the save dialog,
    // which counts as a cancel. A cancel must not be logged as a failed save.
    dialogs->confirmAnswers.enqueue(true);
    clickAndWait("downloadDataButton");
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains("The save dialog was cancelled."));
    EXPECT_TRUE(log.filter("Failed to save downloaded data to").isEmpty()) << log.join('|').toStdString();
}

TEST_F(EvaluatePage, ADownloadCancelledAtOnceKeepsThePlotAndSavesNothing)
{
    RobotOptions options = robotWithRecords(4000);
    // Less than a record and then nothing, so that no record comes before the cancel, however late.
    options.Faults.CutStreamAtByte = 10;
    connect(options);
    openPage();
    plotEarlierRecords(7);
    // Cancelled as soon as the dialog shows its first percentage.
    dialogs->onProgress = [](FakeDialogs::Progress &progress) {
        if (progress.percentages.size() == 1)
            progress.onCancel();
    };
    clickAndWait("downloadDataButton");

    // Any file at all would show here, including raw bytes kept under another ending.
    EXPECT_TRUE(savedFiles("*").isEmpty());
    EXPECT_EQ(plot().Chart().Points.size(), 7u);
    EXPECT_EQ(page->viewModel()->ReadLogs2()->size(), 7);
    // The robot does have records, so this message must differ from the one for an empty log.
    const QString told = "No sensor records were received, so nothing was saved.";
    EXPECT_EQ(dialogs->toasts(), QStringList { "#FFC107: " + told });
    EXPECT_TRUE(LogLines().contains(told));
    EXPECT_FALSE(dialogs->shown.join('|').contains("Partial download"));
    EXPECT_TRUE(sentStopCommand());
}

TEST_F(EvaluatePage, AnEmptyLogOrAFileWithoutRecordsKeepsThePlotAndSaysSo)
{
    connect(robotWithRecords(0));
    openPage();
    plotEarlierRecords(7);
    clickAndWait("downloadDataButton");
    EXPECT_TRUE(savedFiles("*").isEmpty());
    EXPECT_EQ(plot().Chart().Points.size(), 7u);
    const QString empty = "The robot's sensor log holds no records.";
    EXPECT_EQ(dialogs->toasts(), QStringList { "#FFC107: " + empty });
    EXPECT_TRUE(LogLines().contains(empty));
    EXPECT_FALSE(dialogs->shown.join('|').contains("Log file was saved as"));

    const QString path = downloads.filePath("none.csv");
    ASSERT_TRUE(Await(files->SaveFile(QList<SensorAndDiagnostics> {}, path, false, {})));
    files->desktop->openAnswers.enqueue(path);
    Click(Find<QQuickItem>(view.get(), "openDataButton"));
    // The toast of the download is still in the list, so the one for the file is the second.
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs->toasts().size() == 2; }));
    const QString noRecords = "The file holds no sensor records: " + path;
    EXPECT_EQ(dialogs->toasts().last(), "#FFC107: " + noRecords);
    EXPECT_TRUE(LogLines().contains(noRecords));
    EXPECT_EQ(plot().Chart().Points.size(), 7u);
    EXPECT_EQ(page->viewModel()->ReadLogs2()->size(), 7);
}

TEST_F(EvaluatePage, AnUndecodableDownloadKeepsItsBytesUnderANameOfItsOwnAndStopsTheRobot)
{
    SettingsViewModel::Instance().setLast_Connnected_Robot_Version(6);
    // Both the robot and the remembered version are 6, so the download is read in the older
    // layout, the one that the altered depth breaks.
    RobotOptions options = robotWithRecords(2000, 6);
    options.BytesPerSecond = 11520;
    connect(options);
    const auto unreadable = std::make_shared<UnreadableFirstRecord>(link->link);
    // Registered after connect() and before the page opens, so that the page's downloads pass
    // through the wrapper to the same robot.
    ServiceRegistry::Register<IBluetooth>(unreadable);
    openPage();
    dialogs->onProgress = [](FakeDialogs::Progress &progress) {
        if (progress.percentages.size() == 4)
            progress.onCancel();
    };
    clickAndWait("downloadDataButton");
    // Asked before the second download, as the helper searches all packets received so far and
    // could not tell which download sent the stop.
    EXPECT_TRUE(sentStopCommand()) << "also when the bytes do not decode";
    EXPECT_FALSE(link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.IsStreaming(); }));
    unreadable->Restart();
    clickAndWait("downloadDataButton");

    // Two downloads, most often in the same minute: each keeps its own file.
    const QStringList kept = savedFiles("*.bin");
    ASSERT_EQ(kept.size(), 2) << kept.join(' ').toStdString();
    for (const QString &name : kept) {
        const QString told
            = "The downloaded data could not be decoded. They were saved as " + downloads.path() + '/' + name;
        EXPECT_TRUE(dialogs->toasts().contains("#DC3545: " + told))
            << dialogs->toasts().join('|').toStdString();
    }
    EXPECT_TRUE(savedFiles().isEmpty());
    // One entry for each download: the depth of FF FF got past the checksum both times and failed
    // in the decoding.
    EXPECT_EQ(LogLines().filter("std::overflow_error").size(), 2);
}

TEST_F(EvaluatePage, ARetryAfterTheLinkWasLostTriesNothingAndTheFileNamesTheRobot)
{
    RobotOptions options = robotWithRecords(4000);
    options.BytesPerSecond = 11520;
    VanishingRobot robot(options);
    ServiceRegistry::Register<IDialogs>(dialogs);
    GlobalValues::ConnectedDeviceName = "WEXA 1001";
    openPage();
    dialogs->onProgress = [&robot](FakeDialogs::Progress &progress) {
        // Destroys the robot in the middle of the transfer, once some records have arrived. The
        // link object is still registered and has to notice the loss itself.
        if (progress.percentages.size() == 4)
            robot.robot.reset();
    };
    dialogs->confirmAnswers.enqueue(true); // retry
    dialogs->confirmAnswers.enqueue(false); // no second copy
    clickAndWait("downloadDataButton");

    // The retry was answered with yes, yet the only dialog is that of the first download: the lost
    // connection is found before another try starts.
    EXPECT_EQ(dialogs->progressDialogs.size(), 1) << "no tries on a closed port";
    const QStringList log = LogLines();
    EXPECT_TRUE(log.filter("Failed to download log data").isEmpty()) << log.join('|').toStdString();
    const QString told = "The connection to the robot was lost, so no sensor data could be downloaded.";
    EXPECT_TRUE(dialogs->toasts().contains("#DC3545: " + told)) << dialogs->toasts().join('|').toStdString();
    EXPECT_TRUE(log.contains(told));
    EXPECT_FALSE(dialogs->toasts().join('|').contains("No sensor data found"));

    const QStringList saved = savedFiles();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].contains("_Sensor_Data_PARTIAL"));
    const QString path = downloads.path() + '/' + saved[0];
    // The robot can no longer be asked for its name, so it has to come from the device name kept
    // at connecting.
    EXPECT_EQ(Await(files->ReadLogHeader(path)).SerialNumber, "WEXA 1001") << "the robot it came from";
    EXPECT_GT(Await(files->ReadLogFile2(path)).size(), 0);
}

TEST_F(EvaluatePage, ThePickerOffersTheAttributesOfTheRecordsShown)
{
    connect(robotWithRecords(10));
    openPage();
    auto *picker = Find<QQuickItem>(view.get(), "graphPicker");
    const auto labels = [](const DiagnosticsViewModel::GraphTable &table) {
        QStringList names;
        for (const auto &entry : table)
            names << entry.first;
        return names;
    };
    // Nothing has been read yet, so the choice follows the version of the robot connected last,
    // 93, and gives the newer layout's list.
    EXPECT_EQ(page->GraphItems(), labels(page->viewModel()->GraphOptions2())) << "the connected robot's";

    QList<SensorMinimal> older(30);
    for (int i = 0; i < 30; ++i) {
        older[i].Sample = i;
        older[i].SensorGyrX = 1000 + i;
    }
    const QString olderPath = downloads.path() + "/older.csv";
    const QString newerPath = downloads.path() + "/newer.csv";
    ASSERT_TRUE(Await(files->SaveFile(older, olderPath, false, {})));
    ASSERT_TRUE(Await(files->SaveFile(QList<SensorAndDiagnostics>(20), newerPath, false, {})));
    files->desktop->openAnswers.enqueue(olderPath);
    Click(Find<QQuickItem>(view.get(), "openDataButton"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return plot().Chart().Points.size() == 30; }));
    EXPECT_EQ(page->GraphItems(), labels(page->viewModel()->GraphOptions()));
    EXPECT_EQ(picker->property("count").toInt(), 10);

    // "GyrX", which only the older records have.
    QMetaObject::invokeMethod(page.get(), "pickGraph", Q_ARG(int, 4));
    EXPECT_EQ(picker->property("currentText").toString(), "GyrX");
    // The last record has 1000 + 29 = 1029. Unlike the depth, this value is neither scaled nor
    // turned over.
    EXPECT_DOUBLE_EQ(plot().Chart().Points.back().y(), 1029);

    files->desktop->openAnswers.enqueue(newerPath);
    Click(Find<QQuickItem>(view.get(), "openDataButton"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return plot().Chart().Points.size() == 20; }));
    EXPECT_EQ(page->GraphItems(), labels(page->viewModel()->GraphOptions2()));
    EXPECT_EQ(picker->property("count").toInt(), 9);
    // The newer list has no GyrX, so the choice falls back to Depth. The picker, the model and the
    // plot must agree on that, or the label would name something other than the curve.
    EXPECT_EQ(picker->property("currentText").toString(), "Depth") << "what is plotted";
    EXPECT_EQ(page->viewModel()->SelectedGraph(), "Depth");
}

TEST_F(EvaluatePage, AFullLogDrawsAFewPointsAColumnAndTracksTheExactRecord)
{
    connect(robotWithRecords(10));
    openPage();
    constexpr int FullLog = 1160000;
    QList<SensorAndDiagnostics> records(FullLog);
    for (int i = 0; i < FullLog; ++i) {
        // The sample depends only on the index, so the test can work out the expected depth of any
        // record again later.
        const LogSample sample = SensorLog::Sample(i);
        records[i].Sample = i;
        records[i].SensorDepth = sample.SensorDepth;
    }
    page->viewModel()->setReadLogs2(records);
    page->viewModel()->setLogsVersion(93);
    page->UpdateGraph(93, QStringLiteral("SensorDepth"));
    QQuickItem *chart = Find<QQuickItem>(view.get(), "chartView");
    const auto plotWidth = [chart] { return chart->property("plotArea").toRectF().width(); };
    // Drawn for the plot area it shows: a new width draws it again.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        // At most two points for each pixel column, plus two. At a width of 900 that is 1802
        // points for 1160000 records. The lower bound keeps a chart that is not drawn yet from
        // passing.
        return plot().DrawnPointCount() > 0 && plot().DrawnPointCount() <= 2 * qsizetype(plotWidth()) + 2;
    }));

    const auto columns = plotWidth();
    EXPECT_LE(plot().DrawnPointCount(), 2 * qsizetype(columns) + 2);
    // 1160000 × 0.2 s is 232000 s or about 64 hours, so the axis changes its unit from seconds to
    // hours.
    EXPECT_EQ(plot().Chart().XAxis->Title, "hours");
    // The pointer on that record among the thousand of its column.
    const double y = -SensorLog::Sample(777777).SensorDepth / 100.0;
    const QVariantMap tracked = plot().trackerAt(777777 * 0.2 / 3600, y, 0.01);
    // Record 777777 is at 155555.4 s, or 43.21 hours. The position must be exactly that of the
    // record, although the drawing merged it with more than a thousand others; the text shows the
    // hours rounded to 43.
    EXPECT_DOUBLE_EQ(tracked["x"].toDouble(), 777777 * (0.2 / 3600));
    EXPECT_EQ(tracked["text"].toString(), QStringLiteral("\nhours: 43\nm: %1").arg(y, 0, 'g', 6));

    // Beside the test program and not in the temporary folder, so the pictures are still there
    // after the run.
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grabWindow().save(folder + "/evaluate_full_log.png"));
}

// Spikes of single records, first, inside and last, each drawn up to its value and named by the
// tracker when the pointer is on its tip: in a band of more records than columns and as a line.
TEST_F(EvaluatePage, SpikesAtTheEdgesAndInsideReachTheirValueAndTheTrackerNamesThem)
{
    connect(robotWithRecords(10));
    openPage();
    auto *chart = Find<QQuickItem>(view.get(), "chartView");
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const QColor seriesColour(5, 57, 74);
    // 20000 records are more than the window has pixel columns and give a band; 300 are drawn as a
    // line with a point each.
    for (const int count : { 20000, 300 }) {
        SCOPED_TRACE(count);
        QList<SensorMinimal> records(count);
        for (int i = 0; i < count; ++i)
            records[i].Sample = i;
        // For 20000 records these are 0, 6667 and 19999, for 300 they are 0, 101 and 299. The
        // first and last lie exactly on the plot's edges, where a spike is most easily cut off.
        const QList<int> spikes { 0, count / 3 + 1, count - 1 };
        for (const int spike : spikes)
            records[spike].SensorEulerH = 1000;
        const int flat = 500;
        for (int i = 0; i < count; ++i)
            if (!spikes.contains(i))
                records[i].SensorEulerH = flat;
        // From an empty chart, so that no picture of the one before can pass for this one.
        page->viewModel()->setReadLogs({});
        page->UpdateGraph(6, QStringLiteral("SensorEulerH"));
        ASSERT_TRUE(ProcessEventsUntil([&] {
            const QImage blank = window.grabWindow();
            const QRect area = chart->mapRectToScene(chart->boundingRect()).toRect();
            for (int y = area.top(); y < area.bottom(); y += 2)
                for (int x = area.left(); x < area.right(); x += 2)
                    if (blank.pixelColor(x, y) == seriesColour)
                        return false;
            return true;
        }));
        page->viewModel()->setReadLogs(records);
        page->UpdateGraph(6, QStringLiteral("SensorEulerH"));
        ASSERT_TRUE(ProcessEventsUntil([&] {
            // Waits for the exact number of points, two per column or one per record, since a
            // drawing made for an earlier width of the plot area would have another count.
            return plot().DrawnAsBand() == (count > 1000)
                && plot().DrawnPointCount()
                == (plot().DrawnAsBand() ? 2 * qRound(chart->property("plotArea").toRectF().width()) : count);
        }));
        EXPECT_EQ(plot().DrawnAsBand(), count == 20000);

        for (QValueAxis *axis : { qobject_cast<QValueAxis *>(series()->attachedAxes()[0]),
                 qobject_cast<QValueAxis *>(series()->attachedAxes()[1]) }) {
            EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
            // Splits the interval into a power of ten and a factor: 2000 gives 1000 and 2, which
            // is accepted, while 2500 gives 2.5, which is not. The tolerance takes up the rounding
            // of log10 and pow.
            const double decade = std::pow(10, std::floor(std::log10(axis->tickInterval())));
            const double mantissa = axis->tickInterval() / decade;
            EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9
                || std::abs(mantissa - 5) < 1e-9)
                << axis->tickInterval();
            // Dynamic ticks are laid out from the anchor, so an anchor within the range gives the
            // axis at least one labelled tick.
            EXPECT_GE(axis->tickAnchor(), axis->min());
            EXPECT_LE(axis->tickAnchor(), axis->max());
        }
        EXPECT_EQ(qobject_cast<QValueAxis *>(series()->attachedAxes()[0])->min(), 0) << "the range stays";
        // The axis ends at the last record itself. If it were widened to a round number, the last
        // spike would no longer be at the edge and the case would not be tested.
        EXPECT_EQ(qobject_cast<QValueAxis *>(series()->attachedAxes()[0])->max(), count - 1);

        // The chart view paints its scene into the window in its own time, and its plot area may move
        // meanwhile: the picture is whole once the flat records and every tip are where the chart now
        // puts them.
        const auto onScreen = [&](QPointF value) {
            QPointF at;
            EXPECT_TRUE(QMetaObject::invokeMethod(chart, "mapToPosition", Q_RETURN_ARG(QPointF, at),
                Q_ARG(QPointF, value), Q_ARG(QAbstractSeries *, series())));
            return chart->mapToScene(at);
        };
        // The highest pixel of the series in the columns about a tip, measured from the tip: 0 when
        // the spike reaches its value.
        const auto tipOffset = [&](const QImage &shot, QPointF tip) {
            const int bottom
                = qRound(chart->mapToScene(chart->property("plotArea").toRectF().bottomLeft()).y());
            // Starts below the picture, so that a spike that was not drawn gives a large offset
            // and counts as a miss.
            int top = shot.height();
            for (int x = qRound(tip.x()) - 1; x <= qRound(tip.x()) + 1; ++x)
                for (int y = 0; y < bottom; ++y)
                    if (x >= 0 && x < shot.width() && shot.pixelColor(x, y) == seriesColour) {
                        top = std::min(top, y);
                        break;
                    }
            return std::abs(top - tip.y());
        };
        QImage shot;
        QStringList misses;
        // Record 10000 or 150, neither of them a spike. If it is missing, the picture is not
        // painted yet or the curve has a gap.
        const int flatRecord = count / 2;
        const bool whole = ProcessEventsUntil([&] {
            shot = window.grabWindow();
            misses.clear();
            const QPoint middle = onScreen(QPointF(flatRecord, flat)).toPoint();
            if (shot.pixelColor(middle) != seriesColour
                && shot.pixelColor(middle - QPoint(0, 1)) != seriesColour
                && shot.pixelColor(middle + QPoint(0, 1)) != seriesColour)
                misses << QStringLiteral("the flat records across the plot");
            for (const int spike : spikes) {
                const QPointF tip = onScreen(QPointF(spike, 1000));
                // One pixel is allowed for rounding and smoothing. A spike flattened by the
                // merging would end far lower, towards the flat value of 500.
                if (const double offset = tipOffset(shot, tip); offset > 1)
                    misses << QStringLiteral("record %1: tip at %2, %3, drawn %4 px off")
                                  .arg(spike)
                                  .arg(tip.x())
                                  .arg(tip.y())
                                  .arg(offset);
            }
            return misses.isEmpty();
        });
        // Saved before the result is checked, so that a failure leaves the picture that goes with
        // its list of misses.
        ASSERT_TRUE(shot.save(folder + QStringLiteral("/evaluate_spikes_%1.png").arg(count)));
        EXPECT_TRUE(whole) << misses.join('\n').toStdString();
        for (const int spike : spikes) {
            SCOPED_TRACE(spike);
            const QPointF tip = onScreen(QPointF(spike, 1000));
            // The pointer on the tip, as a hand puts it there: on a whole pixel.
            const QPoint pointer(qRound(tip.x()), qRound(tip.y()));
            // Moves away first, so that the second move is a real change of position even if the
            // pointer was already at the tip.
            QTest::mouseMove(&window, pointer + QPoint(0, 30));
            QTest::mouseMove(&window, pointer);
            QQuickItem *trackerText = Find<QQuickItem>(view.get(), "trackerText");
            // Built with the chart's own format, so the test depends on the record and the value
            // named and not on the wording.
            const QString expected
                = FormatTracker(plot().Chart().TrackerFormat, "samples", spike, "deg", 1000);
            EXPECT_TRUE(ProcessEventsUntil([&] {
                return trackerText->property("text").toString() == expected;
            })) << trackerText->property("text").toString().toStdString();
        }
    }
}

} // namespace
