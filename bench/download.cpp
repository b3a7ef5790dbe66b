// Download efficiency: the rate at which the sensor-log stream reaches the application, divided by
// the line rate the simulated robot sends it at, at 115200 and 921600 baud (8N1). Only the streaming
// phase counts: from the first chunk to the last. Goal: at least 0.99.

#include "LinkBenchmark.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/GlobalValues.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/SimulatedRobot.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double StreamingSeconds = 3.0;

// The platform link, with the arrival time of every chunk of a download.
class TimedLink : public BluetoothLinux {
public:
    QCoro::Task<QByteArray> DownloadLogData() override
    {
        QByteArray chunk = co_await BluetoothLinux::DownloadLogData();
        if (!chunk.isEmpty()) {
            if (!clock.isValid())
                clock.start();
            else
                bytesAfterFirst += chunk.size();
            lastArrival = clock.nsecsElapsed();
        }
        co_return chunk;
    }

    double StreamingBytesPerSecond() const
    {
        return bytesAfterFirst * 1e9 / static_cast<double>(lastArrival);
    }

private:
    QElapsedTimer clock;
    qint64 bytesAfterFirst = 0;
    qint64 lastArrival = 0;
};

void DownloadEfficiency(benchmark::State &state)
{
    const int baud = static_cast<int>(state.range(0));
    RobotOptions options;
    options.BytesPerSecond = baud / 10;
    options.LogRecords
        = static_cast<int>(options.BytesPerSecond * StreamingSeconds / SensorLog::DiagnosticsPacketLength);
    SimulatedRobot robot(options);
    auto link = std::make_shared<TimedLink>();
    link->OpenSerialPort(robot.PortPath());
    const RegisteredLink registered(link);
    GlobalValues::MaxRetries = 1;

    qsizetype downloaded = 0;
    for (auto _ : state) {
        const QByteArray result = QCoro::waitFor(BluetoothCommunication::ReadLogData(
            DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::StartDownload),
            CancellationTokenSource()));
        downloaded = result.size() - 1;
        state.SetIterationTime(downloaded / link->StreamingBytesPerSecond());
    }
    const double efficiency = link->StreamingBytesPerSecond() / options.BytesPerSecond;
    state.counters["efficiency"] = efficiency;
    state.counters["bytes"] = static_cast<double>(downloaded);
    std::printf("download efficiency at %d baud: %.4f (%lld of %lld bytes, goal 0.99)\n", baud, efficiency,
        static_cast<long long>(downloaded),
        static_cast<long long>(robot.WithFirmware([](RobotFirmware &f) { return f.Log().Stream().size(); })));
}

BENCHMARK(DownloadEfficiency)
    ->Arg(115200)
    ->Arg(921600)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
