// Start-up of the application to the first frame of its navigation shell, against a minimal QML
// window started the same way: each run starts this program anew as a child that shows one or the
// other and says when its first frame is drawn.

#include "link/IBluetooth.h"
#include "link/ServiceRegistry.h"
#include "screens/App.h"
#include "screens/DialogHost.h"
#include "storage/platform/FileHandlingLinux.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char *ChildFlag = "--child=";
const char *self = nullptr;

// The first frame of the window ends the child.
int reportFirstFrame(QQuickWindow *window)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        std::puts("first frame");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}

int runShell(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("WEXA"));
    const auto dialogs = std::make_shared<DialogHost>();
    ServiceRegistry::Register<IDialogs>(dialogs);
    ServiceRegistry::Register<IFileHandling>(std::make_shared<FileHandlingLinux>());
    App app;
    dialogs->Attach(app.Window());
    return reportFirstFrame(app.Window());
}

int runMinimal(int argc, char **argv)
{
    QApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1280; height: 800; visible: true }");
    return reportFirstFrame(qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)));
}

// Seconds from starting the child to its first frame.
double startChild(const char *kind)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(QString::fromLocal8Bit(self), { QString::fromLatin1(ChildFlag) + QString::fromLatin1(kind) });
    if (!child.waitForReadyRead(30000) || !child.readAll().contains("first frame"))
        std::fprintf(
            stderr, "%s start-up showed no frame: %s\n", kind, child.readAllStandardError().constData());
    const double seconds = clock.nsecsElapsed() / 1e9;
    child.waitForFinished(30000);
    return seconds;
}

std::vector<double> &times(const char *kind)
{
    static std::vector<double> shell, minimal;
    return std::strcmp(kind, "shell") == 0 ? shell : minimal;
}

void BM_StartUp(benchmark::State &state, const char *kind)
{
    for (auto _ : state) {
        const double seconds = startChild(kind);
        times(kind).push_back(seconds);
        state.SetIterationTime(seconds);
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

BENCHMARK_CAPTURE(BM_StartUp, minimal_qml_window, "minimal")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUp, shell, "shell")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], ChildFlag, std::strlen(ChildFlag)) == 0) {
            const char *kind = argv[i] + std::strlen(ChildFlag);
            return std::strcmp(kind, "shell") == 0 ? runShell(argc, argv) : runMinimal(argc, argv);
        }
    }
    self = argv[0];
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ratio = median(times("shell")) / median(times("minimal"));
    std::printf(
        "start-up to the first frame, shell / minimal QML window (medians): %.2f (goal at most 1.5)\n",
        ratio);
    return 0;
}
