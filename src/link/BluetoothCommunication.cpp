/*
 * Sends a request with timed retries and builds the sensor-log download on that exchange. A
 * download drains old bytes, asks for the device configuration to learn the expected size, sends
 * the caller's packet and then gathers chunks until an empty one or a cancellation. The byte
 * appended last tells the reader whether the data is complete.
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
#include "link/ReceiveDrain.h"

#include <stdexcept>

// Packet is taken by value so that the coroutine keeps its bytes across suspensions and resends.
QCoro::Task<QByteArray> BluetoothCommunication::SendPacketAndWaitForReply(QByteArray Packet)
{
    // The loop cancels the previous source on each pass, so one must exist before the first.
    CTS = std::make_unique<CancellationTokenSource>();
    Retries = 0;
    NeedToRetry = false;
    QByteArray answer;
    do {
        // A failed write ends the exchange at once; only a missing answer leads to another
        // attempt.
        if (!co_await ServiceRegistry::Get<IBluetooth>().WriteAsync(Packet))
            co_return QByteArray();
        CTS->Cancel();
        // The time limit starts after the write, so a slow write does not use up the wait for the
        // answer.
        CTS = std::make_unique<CancellationTokenSource>(AnswerTimeoutMilliseconds);
        answer = co_await ServiceRegistry::Get<IBluetooth>().ReadAsync(CTS->Token(), 4);
        NeedToRetry = answer.isEmpty();
        if (NeedToRetry)
            ++Retries;
    } while (NeedToRetry && Retries < GlobalValues::MaxRetries);
    // An answer on the last allowed attempt leaves Retries one below the limit, so this logs only
    // when every attempt stayed silent.
    if (Retries >= GlobalValues::MaxRetries)
        Logging::WriteToLogs(
            QStringLiteral("Failed to send package of type 0x%1")
                .arg(QString::number(Packet.size() > 1 ? static_cast<uint8_t>(Packet[1]) : 0, 16).toUpper()));
    // The answer is in or the attempts are spent: no timer outlives the exchange.
    CTS->Cancel();
    co_return answer;
}

// Copies of tokenSource share one state, so the dialog's cancel button is seen by the check in the
// loop.
QCoro::Task<QByteArray> BluetoothCommunication::ReadLogData(
    QByteArray Packet, CancellationTokenSource tokenSource)
{
    const QByteArray DeviceConfigPacket = DataOverhead::WrapDataOverHead(false, MessageType::Device_Config);
    QByteArray ReadData;
    int32_t TotalReadBytes = 0;
    int32_t TotalMemoryInBytes = 0;
    const auto Dialog
        = ServiceRegistry::Get<IDialogs>().ShowProgress(QStringLiteral("Downloading Sensor Data"),
            QStringLiteral("Cancel Download"), [tokenSource]() mutable { tokenSource.Cancel(); });
    try {
        // Stale bytes (a late answer, the rest of an earlier stream) are thrown away.
        co_await ReceiveDrain::Drain();
        const QByteArray answer = co_await SendPacketAndWaitForReply(DeviceConfigPacket);
        if (answer.isEmpty())
            co_return QByteArray();
        const PayloadRecord record = DataOverhead::UnWrapDataOverHead(answer);
        const auto *config = std::get_if<Payloads::Read::DeviceConfig>(&record);
        if (!config)
            throw std::runtime_error(
                "The answer to the device-configuration request is not a device configuration.");
        // The shift multiplies by 4096: a MemorySensor of 3 announces 12288 bytes.
        TotalMemoryInBytes = static_cast<int32_t>(config->MemorySensor) << 12;
        co_await ServiceRegistry::Get<IBluetooth>().WriteAsync(Packet);
        Dialog->SetPercentage(0);
        for (;;) {
            const QByteArray chunk = co_await ServiceRegistry::Get<IBluetooth>().DownloadLogData();
            ReadData += chunk;
            TotalReadBytes += static_cast<int32_t>(chunk.size());
            // A total of zero throws here and ends in the general catch below; the chunk is
            // already in ReadData and is still returned.
            Dialog->SetPercentage(DownloadPercentage(TotalReadBytes, TotalMemoryInBytes));
            if (chunk.isEmpty() || tokenSource.IsCancellationRequested())
                break;
        }
        const float share = static_cast<float>(TotalReadBytes) / static_cast<float>(TotalMemoryInBytes);
        // Of 12288 bytes, 12043 give 1 and 12042 give 0. A cancelled download is judged by the
        // same share.
        ReadData.append(share > 0.98f ? '\1' : '\0');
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

int BluetoothCommunication::DownloadPercentage(int32_t TotalReadBytes, int32_t TotalMemoryInBytes)
{
    if (TotalMemoryInBytes == 0)
        throw std::domain_error("Attempted to divide by zero.");
    // In 32 bits the product would overflow from 21474837 bytes on.
    const int64_t scaled = int64_t { TotalReadBytes } * 100;
    int64_t quotient = scaled / TotalMemoryInBytes;
    const int64_t twiceRemainder = 2 * (scaled % TotalMemoryInBytes);
    const int64_t divisor = TotalMemoryInBytes;
    // Exact halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives
    // 38.
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

void BluetoothCommunication::ClosePort()
{
    ServiceRegistry::Get<IBluetooth>().ClosePort();
}
