// Start-up of the application to its first frame, against a minimal QML window started the same way:
// each run starts a new process, wexa-config itself or this program showing the minimal window, and
// waits for the scene graph's note that it has drawn a frame.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char *MinimalFlag = "--minimal-window";
const char *self = nullptr;

int showMinimalWindow(int argc, char **argv)
{
    QApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1280; height: 800; visible: true }");
    return QApplication::exec();
}

// Seconds from starting the program to its first frame, on a first start: no settings, no log.
double startChild(const QString &program, const QStringList &arguments)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true");
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    QByteArray said;
    while (!said.contains("Frame rendered")) {
        if (!child.waitForReadyRead(30000)) {
            std::fprintf(stderr, "%s showed no frame: %s\n", qPrintable(program), said.constData());
            break;
        }
        said += child.readAllStandardError();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    child.kill();
    child.waitForFinished(30000);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<double> shellTimes, minimalTimes;

// The two in turn, so that a change in the machine's load touches both alike.
void BM_StartUpInTurn(benchmark::State &state)
{
    for (auto _ : state) {
        minimalTimes.push_back(
            startChild(QString::fromLocal8Bit(self), { QString::fromLatin1(MinimalFlag) }));
        const double seconds = startChild(QStringLiteral(WEXA_CONFIG_PROGRAM), {});
        shellTimes.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["minimal_ms"] = median(minimalTimes) * 1e3;
    state.counters["wexa_config_ms"] = median(shellTimes) * 1e3;
}

} // namespace

BENCHMARK(BM_StartUpInTurn)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], MinimalFlag) == 0)
        return showMinimalWindow(argc, argv);
    self = argv[0];
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "start-up to the first frame, wexa-config / minimal QML window (medians): %.2f (goal at most 1.5)\n",
        median(shellTimes) / median(minimalTimes));
    return 0;
}
