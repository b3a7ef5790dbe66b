// The evaluate page in a real QML engine against the simulated robot over a real pseudo-terminal,
// its files in a temporary downloads folder.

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

using namespace ScreensTest;
using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;

namespace {

// Robots whose log fills its last page to more than 98 %, so a download counts complete.
RobotOptions robotWithRecords(int records, uint16_t firmware = 93)
{
    RobotOptions options;
    options.FirmwareVersion = firmware;
    options.LogRecords = records;
    options.BytesPerSecond = 92160;
    return options;
}
constexpr int FullPagesOfNewerRecords = 1410; // 40890 of 40960 bytes
// The decoder never takes the packet at the stream's last start byte.
constexpr int DecodedOfFullPages = FullPagesOfNewerRecords - 1;

// Also notes what stood on screen and on disk when the busy dialog opened.
class WatchingDialogs : public FakeDialogs {
public:
    std::function<void()> onBusy;
    std::unique_ptr<BusyDialog> ShowBusy(const QString &title) override
    {
        if (onBusy)
            onBusy();
        return FakeDialogs::ShowBusy(title);
    }
};

class EvaluatePage : public testing::Test {
protected:
    EvaluatePage()
    {
        RemoveUserFiles();
        files->downloads = downloads.path();
        ServiceRegistry::Register<IFileHandling>(files);
        DiagnosticsViewModel::SetProcessWide(nullptr);
        SettingsViewModel &settings = SettingsViewModel::Instance();
        settings.setDownloadsPath(downloads.path());
        settings.setLast_Connnected_Robot_Version(93);
        settings.setDeleteLogsAuto(false);
        settings.setAdvancedConfig(true);
        settings.setDepthUnit("m");
        settings.LoggingFrequency = 5;
        GlobalValues::Settings = &settings;
        GlobalValues::CurrentTheme = &theme;
        GlobalValues::IsConnected = true;
        GlobalValues::firmwareUpdate = false;
    }
    ~EvaluatePage() override
    {
        closePage();
        link.reset();
        GlobalValues::Info = nullptr;
        GlobalValues::KeepConfig(nullptr);
        GlobalValues::ConnectedDeviceName = formerDeviceName;
        ServiceRegistry::Unregister<IFileHandling>();
        DiagnosticsViewModel::SetProcessWide(nullptr);
        GlobalValues::CurrentTheme = nullptr;
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    }

    void connect(RobotOptions options)
    {
        link = std::make_unique<RobotLink>(std::move(options));
        ServiceRegistry::Register<IDialogs>(dialogs);
    }

    void openPage()
    {
        page = std::make_unique<Pages::DiagnosticsPage>();
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Wexa/DiagnosticsPage.qml")));
        view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            { { QStringLiteral("logic"), QVariant::fromValue<QObject *>(page.get()) } })));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        window.resize(1024, 768);
        view->setParentItem(window.contentItem());
        view->setSize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void closePage()
    {
        // As the shell does: the QML page goes before the page object it binds to.
        if (page)
            page->OnDisappearing();
        view.reset();
        page.reset();
    }

    SensorPlot &plot() { return *page->viewModel()->Plot(); }
    QXYSeries *series()
    {
        return qobject_cast<QXYSeries *>(view->property("chartSeries").value<QObject *>());
    }

    // Clicks the button and waits until the robot action it started has ended.
    void clickAndWait(const char *button)
    {
        Click(Find<QQuickItem>(view.get(), button));
        ASSERT_TRUE(ProcessEventsUntil([] { return !RobotAction::Running(); }, std::chrono::seconds(60)));
    }

    QStringList savedFiles() const
    {
        return QDir(downloads.path()).entryList({ "*.csv" }, QDir::Files, QDir::Name);
    }

    void expectReadableByPython(const QString &path, int records, int columns)
    {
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
        ASSERT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }

    QTemporaryDir downloads;
    DefaultTheme theme;
    const std::shared_ptr<FakeFileHandling> files = std::make_shared<FakeFileHandling>();
    const std::shared_ptr<WatchingDialogs> dialogs = std::make_shared<WatchingDialogs>();
    std::unique_ptr<RobotLink> link;
    std::unique_ptr<InfoViewModel> info;
    const QString formerDeviceName = GlobalValues::ConnectedDeviceName;
    WarningCatcher warnings;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<Pages::DiagnosticsPage> page;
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
    GlobalValues::KeepConfig(std::move(config));
    openPage();
    const QList<LogSample> robotSamples
        = link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.Log().Samples(); });
    clickAndWait("downloadDataButton");

    const QStringList saved = savedFiles();
    ASSERT_EQ(saved.size(), 1);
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
    EXPECT_EQ(fromFile.last().Sample, DecodedOfFullPages - 1);
    expectReadableByPython(path, DecodedOfFullPages, 12);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().toStdString(), "\"WEXA 1001, HW Version: v1.2, SW Version: v0.93\"\r\n");
    EXPECT_EQ(file.readLine().toStdString(),
        "OperationModeCurrent,RudderSpeed,MotorEncodeStepsPerDegree,MotorEncoderPositionEndStopOne,"
        "MotorEncoderPositionEndStopTwo,MaxRobotSpeed,MaxRoll,RudderWindow,Setpoint,UpperDepth,LowerDepth,"
        "SetpointDelta,Timeout,MaxDownRudderAngle,MaxUpRudderAngle\r\n");
    EXPECT_EQ(file.readLine().toStdString(),
        "MANUAL_MODE,3000,0,0,0,100,25,12000,500,321,2000,20,4321,15000,12000\r\n");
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
    EXPECT_DOUBLE_EQ(x->max(), (DecodedOfFullPages - 1) * 0.2);
    EXPECT_EQ(y->titleText(), "m");
    EXPECT_DOUBLE_EQ(y->min(), plot().Chart().YAxis->Minimum);
    EXPECT_DOUBLE_EQ(y->max(), plot().Chart().YAxis->Maximum);
    EXPECT_LT(plot().Chart().Points.back().y(), 0) << "depth is drawn downwards";
    EXPECT_EQ(drawn->color(), QColor(5, 57, 74));
    // More records than pixel columns: their band in the series colour; markers would only smear.
    EXPECT_TRUE(plot().DrawnAsBand());
    EXPECT_FALSE(drawn->pointsVisible());
    EXPECT_EQ(drawn->count(), 0);
    const auto *band = qobject_cast<QAreaSeries *>(view->property("chartBand").value<QObject *>());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->color(), QColor(5, 57, 74));
    EXPECT_EQ(band->pen().color(), QColor(5, 57, 74));
    const auto columns = Find<QQuickItem>(view.get(), "chartView")->property("plotArea").toRectF().width();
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
    ASSERT_EQ(saved.size(), 2) << saved.join(' ').toStdString();
    for (const QString &name : saved) {
        EXPECT_TRUE(name.contains("_Sensor_Data_PARTIAL")) << name.toStdString();
        EXPECT_EQ(Await(files->ReadLogFile2(downloads.path() + '/' + name)).size(), 20000 / 29);
    }
}

TEST_F(EvaluatePage, ACancelledDownloadStopsTheRobotAndKeepsWhatCame)
{
    RobotOptions options = robotWithRecords(4000);
    options.BytesPerSecond = 11520;
    connect(options);
    openPage();
    dialogs->onProgress = [](FakeDialogs::Progress &progress) {
        if (progress.percentages.size() == 4)
            progress.onCancel();
    };
    clickAndWait("downloadDataButton");

    EXPECT_TRUE(dialogs->shown.join('|').contains("confirm: Partial download"));
    const QByteArray stop
        = DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::StopDownload);
    const QList<QByteArray> received = link->ReceivedPackets();
    EXPECT_TRUE(std::any_of(received.begin(), received.end(), [&](const QByteArray &packet) {
        return packet.size() == stop.size() && packet.mid(3, 17) == stop.mid(3, 17);
    })) << "the stop-download command";
    EXPECT_FALSE(link->robot.WithFirmware([](RobotFirmware &firmware) { return firmware.IsStreaming(); }));
    const QStringList saved = savedFiles();
    ASSERT_EQ(saved.size(), 1);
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
    const ScaledTime faster(0.05);
    clickAndWait("downloadDataButton");

    const QStringList log = LogLines();
    for (int tries = 1; tries <= 5; ++tries)
        EXPECT_TRUE(
            log.contains(QStringLiteral("Failed to download log data, trying again (%1/5)").arg(tries)));
    EXPECT_TRUE(log.contains("No sensor data found."));
    EXPECT_EQ(dialogs->toasts(), QStringList({ "#FFC107: No sensor data found, please try again" }));
    EXPECT_EQ(dialogs->progressDialogs.size(), 5);
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_FALSE(plot().HasAxes());
    EXPECT_EQ(GlobalValues::MaxRetries, 5);
}

TEST_F(EvaluatePage, AutoDeleteErasesACompleteLogAfterThePlotAndBeforeTheSave)
{
    SettingsViewModel::Instance().setDeleteLogsAuto(true);
    connect(robotWithRecords(FullPagesOfNewerRecords));
    openPage();
    size_t plottedAtBusy = 0;
    qsizetype filesAtBusy = -1;
    dialogs->onBusy = [&] {
        plottedAtBusy = plot().Chart().Points.size();
        filesAtBusy = savedFiles().size();
    };
    clickAndWait("downloadDataButton");

    EXPECT_TRUE(dialogs->shown.contains("busy: Deleting Sensor Data..."));
    EXPECT_EQ(plottedAtBusy, size_t(DecodedOfFullPages));
    EXPECT_EQ(filesAtBusy, 0);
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
    ASSERT_TRUE(Await(files->SaveFile(older, olderPath, false, std::nullopt, {})));
    ASSERT_TRUE(Await(files->SaveFile(newer, newerPath, false, std::nullopt, {})));

    files->desktop->openAnswers.enqueue(olderPath);
    files->desktop->openAnswers.enqueue(newerPath);
    Click(Find<QQuickItem>(view.get(), "openDataButton"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return plot().Chart().Points.size() == 30; }));
    EXPECT_EQ(plot().Chart().XAxis->Title, "samples") << "the older layout over its sample numbers";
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
    EXPECT_EQ(GlobalValues::Diagnostics, nullptr) << "nothing was read";
}

TEST_F(EvaluatePage, AFullLogDrawsAFewPointsAColumnAndTracksTheExactRecord)
{
    connect(robotWithRecords(10));
    openPage();
    constexpr int FullLog = 1160000;
    QList<SensorAndDiagnostics> records(FullLog);
    for (int i = 0; i < FullLog; ++i) {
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
        return plot().DrawnPointCount() > 0 && plot().DrawnPointCount() <= 2 * qsizetype(plotWidth()) + 2;
    }));

    const auto columns = plotWidth();
    EXPECT_LE(plot().DrawnPointCount(), 2 * qsizetype(columns) + 2);
    EXPECT_EQ(plot().Chart().XAxis->Title, "hours");
    const QVariantMap tracked = plot().trackerAt(777777 * 0.2 / 3600);
    EXPECT_DOUBLE_EQ(tracked["x"].toDouble(), 777777 * (0.2 / 3600));
    EXPECT_EQ(tracked["text"].toString(),
        QStringLiteral("\nhours: 43\nm: %1").arg(-SensorLog::Sample(777777).SensorDepth / 100.0, 0, 'g', 6));

    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grabWindow().save(folder + "/evaluate_full_log.png"));
}

} // namespace
