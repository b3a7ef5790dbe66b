// Writes a full sensor log of 1.16 million records with diagnostics as a sensor-data file and reads
// it back, against pandas' to_csv and read_csv of the same table in the same run.
#include "storage/platform/FileHandlingLinux.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/resource.h>

namespace {

using Payloads::Read::SensorAndDiagnostics;

// 32 MiB of 29-byte log packets.
constexpr int RecordCount = 1160000;

// A desktop that is never asked: the benchmark shows no dialog.
class NoDesktop : public IDesktop {
public:
    QCoro::Task<std::optional<QString>> PickSaveFile(FileTypeChoice, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> PickOpenFile(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> Launch(QUrl) override { co_return false; }
};

struct Run {
    QTemporaryDir folder;
    QString path = folder.filePath("log.csv");
    QList<SensorAndDiagnostics> records;
    FileHandlingLinux files { std::make_shared<NoDesktop>() };
    double bestWrite = std::numeric_limits<double>::max();
    double bestRead = std::numeric_limits<double>::max();
};

Run *run = nullptr;

// A log as a robot records it: a clock and timer that count up, slowly moving angles and depth.
QList<SensorAndDiagnostics> fullLog()
{
    QList<SensorAndDiagnostics> records;
    records.reserve(RecordCount);
    for (int32_t i = 0; i < RecordCount; ++i) {
        const int32_t wave = (i * 7) % 3600 - 1800;
        records.append({ i, 1700000000 + i / 10, wave / 10, wave / 40, -wave / 30, 150 + (i / 3) % 1850,
            3400 + (i % 200), wave * 7, 500 + (i % 50), i % 8, (i / 8) % 256, 100 * i });
    }
    return records;
}

// The task's result; its failure ends the benchmark, as QCoro::waitFor would lose it.
template <class T> T await(QCoro::Task<T> task)
{
    const auto guarded = [](QCoro::Task<T> task) -> QCoro::Task<T> {
        try {
            co_return co_await std::move(task);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::exit(1);
        }
    };
    return QCoro::waitFor(guarded(std::move(task)));
}

double seconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

void SaveFile(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool saved = await(run->files.SaveFile(run->records, run->path, false, {}));
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        if (!saved)
            state.SkipWithError("the file was not saved");
        state.SetIterationTime(elapsed);
        run->bestWrite = std::min(run->bestWrite, elapsed);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(run->path).size());
}

void ReadLogFile2(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QList<SensorAndDiagnostics> read = await(run->files.ReadLogFile2(run->path));
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        if (read.size() != RecordCount || read.last().Ms_Timer != run->records.last().Ms_Timer)
            state.SkipWithError("the records did not read back");
        state.SetIterationTime(elapsed);
        run->bestRead = std::min(run->bestRead, elapsed);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(run->path).size());
}

BENCHMARK(SaveFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ReadLogFile2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// pandas reads the records of the file written above, skipping title and configuration, and writes
// the same table with the same line ends; best of three each. Prints "read write" in seconds.
const char *const PandasReference = R"(
import sys, time, pandas
source, target = sys.argv[1], sys.argv[2]
best_read = best_write = float("inf")
for _ in range(3):
    start = time.perf_counter()
    table = pandas.read_csv(source, skiprows=3)
    best_read = min(best_read, time.perf_counter() - start)
for _ in range(3):
    start = time.perf_counter()
    table.to_csv(target, index=False, lineterminator="\r\n")
    best_write = min(best_write, time.perf_counter() - start)
assert len(table) == int(sys.argv[3])
print(best_read, best_write)
)";

bool pandasTimes(double &read, double &write)
{
    // Debian's interpreter, which has python3-pandas, ahead of any other on the path.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                                 : QStandardPaths::findExecutable("python3");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(python,
        { "-c", PandasReference, run->path, run->folder.filePath("pandas.csv"),
            QString::number(RecordCount) });
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    return std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &read, &write) == 2;
}

double peakMebibytes(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Run state;
    run = &state;
    state.records = fullLog();
    // The file to read back exists also when only the read is run.
    if (!await(state.files.SaveFile(state.records, state.path, false, {})))
        return 1;
    benchmark::RunSpecifiedBenchmarks();

    double pandasRead = 0;
    double pandasWrite = 0;
    if (!pandasTimes(pandasRead, pandasWrite)) {
        std::fprintf(stderr, "pandas reference did not run\n");
        return 1;
    }
    std::printf(
        "\n%d records, file %.1f MiB\n", RecordCount, double(QFileInfo(state.path).size()) / (1 << 20));
    std::printf("write: %.3f s, pandas to_csv %.3f s: %.1f times as fast (goal 2)\n", state.bestWrite,
        pandasWrite, pandasWrite / state.bestWrite);
    std::printf("read:  %.3f s, pandas read_csv %.3f s: %.1f times as fast (goal 2)\n", state.bestRead,
        pandasRead, pandasRead / state.bestRead);
    std::printf("peak memory: %.0f MiB (this process), %.0f MiB (pandas)\n", peakMebibytes(RUSAGE_SELF),
        peakMebibytes(RUSAGE_CHILDREN));
    benchmark::Shutdown();
    return 0;
}
