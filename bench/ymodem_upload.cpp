// Firmware-upload efficiency at 115200 baud (8N1): the time the upload's bytes need on the line, from
// the robot's acknowledgement of the header to its acknowledgement of the closing block (every data
// block, EOT and the closing block), divided by the time that phase took. The simulated robot takes
// the bytes at the line rate and answers a block once it is through, so each block's turn-around is
// what the line loses. Goal: at least 0.98.

#include "LinkBenchmark.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/GlobalValues.h"
#include "link/Ymodem.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/SimulatedRobot.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

constexpr int Baud = 115200;
constexpr qsizetype FileSize = 300 * 1024;
constexpr qsizetype BlockFrame = 1029;
// Every data block, EOT and the closing block.
constexpr qsizetype DataPhaseBytes = (FileSize + 1023) / 1024 * BlockFrame + 1 + BlockFrame;

// The platform link, with the times of the first acknowledgement (the header's) and the last.
class TimedLink : public BluetoothLinux {
public:
    QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength) override
    {
        QByteArray bytes = co_await BluetoothLinux::ReadAsync(std::move(CT), BufferLength);
        if (bytes.size() == 1 && bytes.front() == YmodemByte::ACK) {
            if (!clock.isValid())
                clock.start();
            lastAcknowledgement = clock.nsecsElapsed();
        }
        co_return bytes;
    }

    double DataPhaseSeconds() const { return static_cast<double>(lastAcknowledgement) / 1e9; }

private:
    QElapsedTimer clock;
    qint64 lastAcknowledgement = 0;
};

QCoro::Task<std::optional<bool>> Upload(std::shared_ptr<QIODevice> file)
{
    try {
        co_return co_await Ymodem().UploadFile(file, QStringLiteral("wexa-fw.bin"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the upload failed: %s\n", error.what());
        co_return std::nullopt;
    }
}

void UploadEfficiency(benchmark::State &state)
{
    RobotOptions options;
    options.BytesPerSecond = Baud / 10;
    // Its "C" comes a second after the upload's drain has ended and a second after the pause that follows.
    options.ReadyIntervalMilliseconds = 2000;
    SimulatedRobot robot(options);
    auto link = std::make_shared<TimedLink>();
    link->OpenSerialPort(robot.PortPath());
    const RegisteredLink registered(link);
    GlobalValues::MaxRetries = 5;
    QCoro::waitFor(link->WriteAsync(
        DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::Bootloader)));

    QByteArray image(FileSize, Qt::Uninitialized);
    for (qsizetype at = 0; at < image.size(); ++at)
        image[at] = static_cast<char>(at * 7 + at / 1024);
    std::optional<bool> accepted;
    for (auto _ : state) {
        const auto file = std::make_shared<QBuffer>(&image);
        file->open(QIODevice::ReadOnly);
        accepted = QCoro::waitFor(Upload(file));
        state.SetIterationTime(link->DataPhaseSeconds());
    }
    const double lineSeconds = static_cast<double>(DataPhaseBytes) / options.BytesPerSecond;
    const double efficiency = lineSeconds / link->DataPhaseSeconds();
    const bool received = robot.WithFirmware([&image](RobotFirmware &firmware) {
        return firmware.Receiver() && firmware.Receiver()->Finished()
            && firmware.Receiver()->ReceivedData().startsWith(image);
    });
    state.counters["efficiency"] = efficiency;
    std::printf(
        "ymodem upload efficiency at %d baud: %.4f (%lld bytes in %.3f s, line time %.3f s, %s; goal 0.98)\n",
        Baud, efficiency, static_cast<long long>(DataPhaseBytes), link->DataPhaseSeconds(), lineSeconds,
        accepted.value_or(false) && received ? "accepted" : "NOT ACCEPTED");
}

BENCHMARK(UploadEfficiency)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
