// The evaluate page with a full sensor log (1.16 million records) against 1,000 records, in a
// 1280 x 800 window: the time from an attribute switch to its rendered frame (goal: at most 2 times
// that at 1,000 records), the longest freeze of the window during a switch (goal: under 100 ms), the
// points the chart holds at two widths (goal: bounded by the width, not the records), and, with
// --download, the longest freeze during a whole download of a full log at 921600 baud with its
// decoding, plotting and saving (goal: under 100 ms). A probe animation keeps the window drawing,
// so every gap between two frames is time the window stood still.

#include "LinkBenchmark.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/SimulatedRobot.h"
#include "screens/DiagnosticsPage.h"
#include "screens/RobotAction.h"
#include "screens/SensorPlot.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "screens/Themes.h"
#include "storage/platform/FileHandlingLinux.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int FullLog = 1160000;

// The gaps between the window's frames.
class FrameProbe {
public:
    explicit FrameProbe(QQuickWindow &window)
    {
        clock.start();
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0)
                longest = std::max(longest, now - last);
            last = now;
            ++frames;
        });
    }
    void Reset() { longest = 0; }
    double LongestMilliseconds() const { return double(longest) / 1e6; }
    int Frames() const { return frames; }

private:
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    int frames = 0;
};

// A page object with its QML page in a window that never stops drawing.
struct PageInWindow {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<Pages::DiagnosticsPage> page = std::make_unique<Pages::DiagnosticsPage>();
    std::unique_ptr<QQuickItem> view;
    std::unique_ptr<QObject> probeItem;
    FrameProbe probe { window };

    PageInWindow()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Wexa/DiagnosticsPage.qml")));
        view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            { { QStringLiteral("logic"), QVariant::fromValue<QObject *>(page.get()) } })));
        QQmlComponent spinner(&engine);
        spinner.setData("import QtQuick\nRectangle { width: 4; height: 4; RotationAnimation on rotation { "
                        "loops: Animation.Infinite; from: 0; to: 360; duration: 1000 } }",
            QUrl());
        probeItem.reset(spinner.create());
        window.resize(1280, 800);
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(1280 - 320, 800 - 56));
        qobject_cast<QQuickItem *>(probeItem.get())->setParentItem(window.contentItem());
        window.show();
        waitFrames(5);
    }
    ~PageInWindow() { page->OnDisappearing(); }

    void waitFrames(int count)
    {
        const int until = probe.Frames() + count;
        while (probe.Frames() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

QList<Payloads::Read::SensorAndDiagnostics> records(int count)
{
    QList<Payloads::Read::SensorAndDiagnostics> list(count);
    for (int i = 0; i < count; ++i) {
        const LogSample sample = SensorLog::Sample(i);
        list[i].Sample = i;
        list[i].SensorDepth = sample.SensorDepth;
        list[i].SensorEulerH = sample.SensorEulerH / 16;
        list[i].SensorBattery = sample.SensorBattery;
    }
    return list;
}

struct SwitchFigures {
    double medianMilliseconds = 0;
    double longestFreeze = 0;
    qsizetype drawnPoints = 0;
};

// The picker's indices of the two attributes measured.
constexpr int DepthItem = 0;
constexpr int HeadingItem = 1;

// Seven switches to the attribute, each from the other one: from the call to the first frame drawn
// after it.
SwitchFigures switches(int count, int item)
{
    PageInWindow shown;
    DiagnosticsViewModel &viewModel = *shown.page->viewModel();
    viewModel.setReadLogs2(records(count));
    viewModel.setLogsVersion(93);
    const int other = item == DepthItem ? HeadingItem : DepthItem;
    std::vector<double> times;
    SwitchFigures figures;
    for (int i = 0; i < 7; ++i) {
        shown.page->pickGraph(other);
        shown.waitFrames(5);
        shown.probe.Reset();
        QElapsedTimer clock;
        clock.start();
        shown.page->pickGraph(item);
        shown.waitFrames(1);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        shown.waitFrames(3);
        figures.longestFreeze = std::max(figures.longestFreeze, shown.probe.LongestMilliseconds());
    }
    std::sort(times.begin(), times.end());
    figures.medianMilliseconds = times[times.size() / 2];
    figures.drawnPoints = viewModel.Plot()->DrawnPointCount();
    return figures;
}

void reportSwitches(const char *attribute, int item)
{
    const SwitchFigures few = switches(1000, item);
    const SwitchFigures full = switches(FullLog, item);
    std::printf("switch to %s, to its rendered frame: %.1f ms at 1,000 records, %.1f ms at %d: ratio %.2f "
                "(goal at most 2)\n",
        attribute, few.medianMilliseconds, full.medianMilliseconds, FullLog,
        full.medianMilliseconds / few.medianMilliseconds);
    std::printf("longest freeze of the window during a switch to %s at %d records: %.1f ms (goal under 100 "
                "ms)\n",
        attribute, FullLog, full.longestFreeze);
    std::printf("points in the chart of %s: %lld at 1,000 records, %lld at %d records\n", attribute,
        static_cast<long long>(few.drawnPoints), static_cast<long long>(full.drawnPoints), FullLog);
}

qsizetype drawnAtWidth(int count, int width)
{
    PageInWindow shown;
    shown.page->viewModel()->setReadLogs2(records(count));
    shown.page->viewModel()->setLogsVersion(93);
    shown.view->setWidth(width);
    shown.waitFrames(5);
    shown.page->pickGraph(DepthItem);
    shown.waitFrames(3);
    return shown.page->viewModel()->Plot()->DrawnPointCount();
}

void download()
{
    RobotOptions options;
    options.FirmwareVersion = 93;
    options.LogRecords = FullLog;
    options.BytesPerSecond = 92160;
    SimulatedRobot robot(options);
    auto link = std::make_shared<BluetoothLinux>();
    link->OpenSerialPort(robot.PortPath());
    const RegisteredLink registered(link);
    GlobalValues::IsConnected = true;
    GlobalValues::MaxRetries = 5;
    PageInWindow shown;
    shown.probe.Reset();
    QElapsedTimer clock;
    clock.start();
    shown.page->downloadData();
    while (RobotAction::Running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("whole download of %d records at 921600 baud, decoded, plotted and saved in %.0f s: longest "
                "freeze %.1f ms (goal under 100 ms), %zu records plotted\n",
        FullLog, double(clock.elapsed()) / 1000, shown.probe.LongestMilliseconds(),
        shown.page->viewModel()->Plot()->Chart().Points.size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir downloads;
    ServiceRegistry::Register<IFileHandling>(std::make_shared<FileHandlingLinux>());
    ServiceRegistry::Register<IDialogs>(std::make_shared<UnattendedDialogs>());
    SettingsViewModel &settings = SettingsViewModel::Instance();
    settings.setDownloadsPath(downloads.path());
    settings.setLast_Connnected_Robot_Version(93);
    settings.setDepthUnit(QStringLiteral("m"));
    // The picker offers every attribute of the newer layout.
    settings.setAdvancedConfig(true);
    GlobalValues::Settings = &settings;
    DefaultTheme theme;
    GlobalValues::CurrentTheme = &theme;

    reportSwitches("depth", DepthItem);
    reportSwitches("heading", HeadingItem);
    std::printf("points in the chart of depth at %d records: %lld for a 400 px wide page and %lld for 1,600 "
                "px\n",
        FullLog, static_cast<long long>(drawnAtWidth(FullLog, 400)),
        static_cast<long long>(drawnAtWidth(FullLog, 1600)));
    if (argc > 1 && QByteArray(argv[1]) == "--download")
        download();
    return 0;
}
