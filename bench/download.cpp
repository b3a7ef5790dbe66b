// Download efficiency: the rate at which the sensor-log stream reaches the application, divided by
// the line rate the simulated robot sends it at, at 115200 and 921600 baud (8N1). Only the streaming
// phase counts: from the first chunk to the last. Goal: at least 0.99.

#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/GlobalValues.h"
#include "link/IDialogs.h"
#include "link/ServiceRegistry.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/SimulatedRobot.h"

#include <QCoreApplication>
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

// No one watches the benchmark: dialogs answer nothing and show nothing.
class UnattendedDialogs : public IDialogs {
    struct Progress : ProgressDialog {
        void SetPercentage(int value) override { percentage = value; }
        int Percentage() const override { return percentage; }
        int percentage = 0;
    };

public:
    QCoro::Task<void> DisplayAlert(const QString &, const QString &, const QString &) override { co_return; }
    QCoro::Task<bool> DisplayConfirm(
        const QString &, const QString &, const QString &, const QString &) override
    {
        co_return false;
    }
    QCoro::Task<std::optional<QString>> DisplayPrompt(
        const QString &, const QString &, const QString &, const QString &, const QString &, bool) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<QString> DisplayActionSheet(
        const QString &, const QString &cancel, const QString &, const QStringList &) override
    {
        co_return cancel;
    }
    std::unique_ptr<BusyDialog> ShowBusy(const QString &) override { return std::make_unique<BusyDialog>(); }
    std::unique_ptr<ProgressDialog> ShowProgress(
        const QString &, const QString &, std::function<void()>) override
    {
        return std::make_unique<Progress>();
    }
    void ShowToast(const QString &, const ToastStyle &) override { }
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
    ServiceRegistry::Register<IBluetooth>(link);
    ServiceRegistry::Register<IDialogs>(std::make_shared<UnattendedDialogs>());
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
    ServiceRegistry::Unregister<IBluetooth>();
    ServiceRegistry::Unregister<IDialogs>();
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
