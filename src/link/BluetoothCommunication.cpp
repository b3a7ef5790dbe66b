/*
 * Runs request exchanges, commands without an answer and the log download as coroutines over the
 * registered IBluetooth service. Callers queue on the line lock in the public methods; exchange
 * takes no lock itself, so the download can use it under the hold it already has. A download first
 * asks for the device configuration to learn the expected size, then writes the start packet and
 * gathers chunks until an empty one, a cancel or the size cap. Its errors from there on are logged
 * and turned into data marked incomplete, while the other calls let exceptions through.
 */
#include "link/BluetoothCommunication.h"

#include "core/ErrorText.h"
#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/OperationCanceledError.h"
#include "core/ServiceRegistry.h"
#include "link/DataOverhead.h"
#include "link/GlobalValues.h"
#include "link/IBluetooth.h"
#include "link/LineLock.h"
#include "link/ReceiveDrain.h"

#include <algorithm>
#include <stdexcept>

QCoro::Task<QByteArray> BluetoothCommunication::SendPacketAndWaitForReply(QByteArray Packet)
{
    // The hold lives in this coroutine's frame, so the line stays taken through every resend and
    // is freed when the exchange returns or throws.
    const LineLock::Hold line = co_await LineLock::Acquire();
    co_return co_await exchange(std::move(Packet));
}

QCoro::Task<bool> BluetoothCommunication::WriteCommand(QByteArray Packet)
{
    const LineLock::Hold line = co_await LineLock::Acquire();
    co_return co_await ServiceRegistry::Get<IBluetooth>().WriteAsync(std::move(Packet));
}

QCoro::Task<QByteArray> BluetoothCommunication::exchange(QByteArray Packet)
{
    // The exchange's own count and time limit: the statics only show them to whoever looks.
    int32_t attempts = 0;
    bool needToRetry = false;
    QByteArray answer;
    Retries = 0;
    NeedToRetry = false;
    do {
        if (!co_await ServiceRegistry::Get<IBluetooth>().WriteAsync(Packet))
            co_return QByteArray();
        // A new limit for each attempt, made after the write: a shared one would already be
        // cancelled when the second attempt starts to read.
        const CancellationTokenSource limit(AnswerTimeoutMilliseconds);
        answer = co_await ServiceRegistry::Get<IBluetooth>().ReadAsync(limit.Token(), 4);
        needToRetry = answer.isEmpty();
        if (needToRetry)
            ++attempts;
        Retries = attempts;
        NeedToRetry = needToRetry;
    } while (needToRetry && attempts < GlobalValues::MaxRetries);
    // A failed write has already returned without this entry. The type is byte 1 of the packet; a
    // packet shorter than two bytes is logged as 0x0.
    if (answer.isEmpty())
        Logging::WriteToLogs(
            QStringLiteral("Failed to send package of type 0x%1")
                .arg(QString::number(Packet.size() > 1 ? static_cast<uint8_t>(Packet[1]) : 0, 16).toUpper()));
    co_return answer;
}

QCoro::Task<QByteArray> BluetoothCommunication::ReadLogData(
    QByteArray Packet, CancellationTokenSource tokenSource)
{
    const QByteArray DeviceConfigPacket = DataOverhead::WrapDataOverHead(false, MessageType::Device_Config);
    QByteArray ReadData;
    int64_t TotalReadBytes = 0;
    int64_t TotalMemoryInBytes = 0;
    // Declared outside the try because the cancel handler still reads its percentage; released
    // with the frame, it closes on every way out. The callback's copy of tokenSource shares its
    // state, so the loop sees the button's cancel.
    const auto Dialog
        = ServiceRegistry::Get<IDialogs>().ShowProgress(QStringLiteral("Downloading Sensor Data"),
            QStringLiteral("Cancel Download"), [tokenSource]() mutable { tokenSource.Cancel(); });
    try {
        const LineLock::Hold line = co_await LineLock::Acquire();
        // Stale bytes (a late answer, the rest of an earlier stream) are thrown away.
        co_await ReceiveDrain::DrainHeld();
        const QByteArray answer = co_await exchange(DeviceConfigPacket);
        if (answer.isEmpty())
            co_return QByteArray();
        const PayloadRecord record = DataOverhead::UnWrapDataOverHead(answer);
        const auto *config = std::get_if<Payloads::Read::DeviceConfig>(&record);
        if (!config)
            throw std::runtime_error(
                "The answer to the device-configuration request is not a device configuration.");
        // The robot announces pages, not bytes: 10 pages give 40960 expected bytes.
        TotalMemoryInBytes = int64_t { config->MemorySensor } * MemoryPageInBytes;
        // GCC 12 miscompiles a throw under an awaited condition: the result is taken first.
        const bool started = co_await ServiceRegistry::Get<IBluetooth>().WriteAsync(Packet);
        if (!started)
            throw std::runtime_error("The start-download command could not be written.");
        Dialog->SetPercentage(0);
        for (;;) {
            const QByteArray chunk = co_await ServiceRegistry::Get<IBluetooth>().DownloadLogData();
            // At least 1 here, since reaching the cap ends the loop in the same pass. With 100
            // bytes of room, a 240-byte chunk gives only its first 100.
            const qsizetype room = qsizetype(LargestLogInBytes - TotalReadBytes);
            ReadData += QByteArrayView(chunk).first(std::min(chunk.size(), room));
            TotalReadBytes = ReadData.size();
            Dialog->SetPercentage(DownloadPercentage(TotalReadBytes, TotalMemoryInBytes));
            if (TotalReadBytes == LargestLogInBytes) {
                // More than any robot can hold: the rest is not its log. Stopped as a cancel is, so
                // that the robot is told to stop too.
                Logging::WriteToLogs(
                    QStringLiteral("Download stopped at %1 bytes, more than a robot can hold.")
                        .arg(TotalReadBytes));
                tokenSource.Cancel();
            }
            // Tested after the chunk is stored, so bytes that arrive along with a cancel are kept.
            if (chunk.isEmpty() || tokenSource.IsCancellationRequested())
                break;
        }
        // The divisor is not 0 here, because DownloadPercentage throws for that in the first pass.
        // Of 40960 expected bytes, 40141 earn a 1 and 40140 a 0.
        const float share = static_cast<float>(TotalReadBytes) / static_cast<float>(TotalMemoryInBytes);
        ReadData.append(share > 0.98f && TotalReadBytes < LargestLogInBytes ? '\1' : '\0');
        Logging::WriteToLogs(QStringLiteral("Downloaded %1 of estimated %2 bytes.")
                                 .arg(TotalReadBytes)
                                 .arg(TotalMemoryInBytes));
        co_return ReadData;
    } catch (const OperationCanceledError &) {
        Logging::WriteToLogs(
            QStringLiteral("Download was canceled at %1% completion.").arg(Dialog->Percentage()));
    } catch (const std::exception &error) {
        Logging::WriteToLogs(ErrorText::Full(error));
    }
    // Whoever gets these bytes reads the last one as the completeness byte: a download that broke
    // off says so, instead of passing off its last data byte.
    if (!ReadData.isEmpty())
        ReadData.append('\0');
    co_return ReadData;
}

int BluetoothCommunication::DownloadPercentage(int64_t TotalReadBytes, int64_t TotalMemoryInBytes)
{
    if (TotalMemoryInBytes == 0)
        throw std::domain_error("Attempted to divide by zero.");
    // Whole-number arithmetic keeps ties exact: 3 of 200 is 1.5 and gives 2, 5 of 200 is 2.5 and
    // also gives 2. The result passes 100 when more arrives than was announced.
    const int64_t scaled = TotalReadBytes * 100;
    int64_t quotient = scaled / TotalMemoryInBytes;
    const int64_t twiceRemainder = 2 * (scaled % TotalMemoryInBytes);
    const int64_t divisor = TotalMemoryInBytes;
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

void BluetoothCommunication::ClosePort()
{
    // Takes no turn on the line, so it does not wait for a running exchange or download.
    ServiceRegistry::Get<IBluetooth>().ClosePort();
}
