// Decoding a full 32 MiB sensor log of 29-byte packets, with some zero-battery records and a few
// corrupt packets, against one memchr pass over the same bytes that counts the start bytes.
#include "link/CRCUtility.h"
#include "link/DataOverhead.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr qsizetype StreamSize = 32 * 1024 * 1024;
constexpr qsizetype PacketLength = 29;
constexpr int Runs = 15;

QByteArray makeStream()
{
    QRandomGenerator random(29);
    QByteArray stream;
    stream.reserve(StreamSize + PacketLength);
    for (qsizetype index = 0; stream.size() + PacketLength <= StreamSize; ++index) {
        QByteArray packet(PacketLength, '\0');
        packet[0] = char(0xAA);
        packet[1] = char(0x0A);
        packet[2] = char((index & 0x0F) << 4);
        packet[3] = char(PacketLength);
        for (qsizetype i = 4; i < PacketLength - 1; ++i)
            packet[i] = char(random.bounded(256));
        packet[15] = char(random.bounded(0x80)); // depth stays in range
        const bool zeroBattery = random.bounded(100) == 0;
        packet[16] = zeroBattery ? 0 : char(random.bounded(1, 256));
        packet[17] = zeroBattery ? 0 : char(random.bounded(0x40, 0x50));
        packet[PacketLength - 1]
            = char(CRCUtility::ComputeChecksum(QByteArrayView(packet).first(PacketLength - 1)));
        if (random.bounded(10000) == 0)
            packet[PacketLength - 1] = char(~packet[PacketLength - 1]);
        stream += packet;
    }
    return stream;
}

template <class Work> double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

qsizetype countStartBytes(const QByteArray &stream)
{
    qsizetype count = 0;
    const char *at = stream.constData();
    const char *const end = at + stream.size();
    while ((at = static_cast<const char *>(std::memchr(at, 0xAA, end - at)))) {
        ++count;
        ++at;
    }
    return count;
}

} // namespace

int main()
{
    // The decoder appends its totals to the application log: keep it out of the user's folders.
    const QTemporaryDir home;
    setenv("XDG_DATA_HOME", home.path().toLocal8Bit().constData(), 1);

    const QByteArray stream = makeStream();
    qsizetype startBytes = 0;
    qsizetype records = 0;
    // Best of several runs, the two taken in turn so that both see the same load on the machine; the
    // first run too, the one a user meets: the first decode of a download in a fresh process.
    double reference = 1e9;
    double decoding = 1e9;
    double firstRatio = 0;
    for (int run = 0; run < Runs; ++run) {
        const double referenceRun = seconds([&] {
            startBytes = countStartBytes(stream);
            benchmark::DoNotOptimize(startBytes);
        });
        const double decodingRun = seconds([&] {
            DataOverhead decoder;
            const QList<Payloads::Read::SensorAndDiagnostics> decoded = decoder.UnWrapLogData2(stream);
            records = decoded.size();
            benchmark::DoNotOptimize(decoded.constData());
        });
        if (run == 0)
            firstRatio = decodingRun / referenceRun;
        reference = std::min(reference, referenceRun);
        decoding = std::min(decoding, decodingRun);
    }

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMiB = double(usage.ru_maxrss) / 1024.0;
    const double streamMiB = double(stream.size()) / (1024.0 * 1024.0);
    std::printf("stream: %.0f MiB, %lld start bytes, %lld records decoded\n", streamMiB,
        (long long)startBytes, (long long)records);
    std::printf("UnWrapLogData2 / memchr pass, one thread, best of %d runs: %.2f (goal under 5: %s)\n", Runs,
        decoding / reference, decoding / reference < 5 ? "met" : "missed");
    std::printf("the same, first run in this process: %.2f\n", firstRatio);
    std::printf("peak memory: %.0f MiB, %.2f times the stream\n", peakMiB, peakMiB / streamMiB);
    return EXIT_SUCCESS;
}
