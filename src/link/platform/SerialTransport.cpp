/*
 * Reads and writes are coroutines that start by taking a shared hold on the open device, then
 * loop: wait for a device event, check for cancellation and closing, and move on. Their failures
 * are thrown inside and turned into a false or empty result at the end. Beside them a watcher
 * object carries the failure signals of the attached device; a signal queues linkLost, which
 * closes the device and then calls the handler.
 */
#include "link/platform/SerialTransport.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "core/OperationCanceledError.h"
#include "link/DataOverhead.h"
#include "link/GlobalValues.h"
#include "link/platform/DeviceEventAwaiter.h"

#include <QLocalSocket>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace {

void ensureOpen(const QIODevice &device)
{
    if (!device.isOpen())
        throw std::runtime_error("The serial port was closed.");
}

} // namespace

void SerialTransport::Attach(std::shared_ptr<QIODevice> newDevice)
{
    Close();
    device = std::move(newDevice);
    if (device)
        watch(*device);
}

void SerialTransport::Close()
{
    // The watcher goes first, and its connections and queued reports with it, so that the signals
    // of the closing below do not count as a loss.
    watcher.reset();
    // The member is emptied before the device closes, so IsOpen is already false for whoever
    // reacts to the closing.
    if (const auto closing = std::exchange(device, nullptr))
        closing->close();
}

// A serial port reports a vanished far end (a closed pseudo-terminal, an unplugged adapter) as an
// error and stays open; a socket reports it as its disconnection.
void SerialTransport::watch(QIODevice &attached)
{
    watcher = std::make_unique<QObject>();
    const auto report = [this, which = &attached](const QString &reason) {
        // Queued: the device is not closed inside its own signal.
        QTimer::singleShot(0, watcher.get(), [this, which, reason] { linkLost(which, reason); });
    };
    if (auto *port = qobject_cast<QSerialPort *>(&attached)) {
        QObject::connect(port, &QSerialPort::errorOccurred, watcher.get(),
            [port, report](QSerialPort::SerialPortError error) {
                // A time-out only says that a wait ran out, so the port stays attached.
                if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
                    report(port->errorString());
            });
    } else if (auto *socket = qobject_cast<QLocalSocket *>(&attached)) {
        QObject::connect(socket, &QLocalSocket::disconnected, watcher.get(),
            [report] { report(QStringLiteral("The robot closed the connection.")); });
        QObject::connect(socket, &QLocalSocket::errorOccurred, watcher.get(),
            [socket, report](QLocalSocket::LocalSocketError) { report(socket->errorString()); });
    }
    QObject::connect(&attached, &QIODevice::readChannelFinished, watcher.get(),
        [report] { report(QStringLiteral("The robot closed the connection.")); });
}

void SerialTransport::linkLost(QIODevice *which, QString reason)
{
    // One failure can queue several reports, such as a socket's error and its disconnection. The
    // first one empties the member, and the later ones no longer match.
    if (device.get() != which)
        return;
    // This runs in a call the watcher receives: it goes once the call is over.
    watcher.release()->deleteLater();
    Close();
    // Called after the closing, so the handler finds no device attached and may attach a new one.
    if (lost)
        lost(std::move(reason));
}

bool SerialTransport::IsOpen() const
{
    return device && device->isOpen();
}

std::shared_ptr<QIODevice> SerialTransport::openDevice() const
{
    // The callers call this inside their try blocks, so a missing device ends as an ordinary
    // failed read or write.
    if (!IsOpen())
        throw std::runtime_error("The serial port is not open.");
    return device;
}

QCoro::Task<bool> SerialTransport::WriteAsync(QByteArray data)
{
    try {
        // This hold keeps the device alive while the coroutine is suspended, even after Close has
        // dropped the member.
        const auto port = openDevice();
        // One limit for the whole write, however many times the loop below wakes up.
        const CancellationTokenSource limit(WriteTimeoutMilliseconds);
        const qint64 stored = port->write(data);
        if (stored < 0)
            throw std::runtime_error(port->errorString().toStdString());
        while (port->bytesToWrite() > 0) {
            co_await DeviceEventAwaiter(*port, DeviceEventAwaiter::Event::BytesWritten, limit.Token());
            // The awaiter does not say why it woke up, so cancellation and closing are both
            // checked before the device is used again.
            OperationCanceledError::ThrowIfCancelled(limit.Token());
            ensureOpen(*port);
        }
        // Empty data stores nothing and therefore gives false.
        co_return stored != 0;
    } catch (const std::exception &error) {
        Logging::WriteToLogs(ErrorText::MessageAndTrace(error));
        co_return false;
    }
}

QCoro::Task<QByteArray> SerialTransport::ReadAsync(CancellationToken CT, uint32_t BufferLength)
{
    try {
        uint32_t BytesToRead = BufferLength;
        QByteArray Result;
        bool NeedToCalculatePacketLength = BufferLength == HeaderLength;
        if (BytesToRead == 0)
            co_return Result;
        const auto port = openDevice();
        while (BytesToRead > 0) {
            co_await DeviceEventAwaiter(*port, DeviceEventAwaiter::Event::BytesReadable, CT);
            OperationCanceledError::ThrowIfCancelled(CT);
            ensureOpen(*port);
            // Takes no more than is still wanted, so the bytes of a following packet stay in the
            // device. A wake-up without bytes adds nothing and the loop waits again.
            const QByteArray loaded = port->read(std::min<qint64>(BytesToRead, port->bytesAvailable()));
            Result += loaded;
            BytesToRead -= static_cast<uint32_t>(loaded.size());
            // The header may arrive in pieces: after 2 bytes the loop still wants 2, and the
            // length is worked out only once all 4 are there.
            if (NeedToCalculatePacketLength && Result.size() == HeaderLength) {
                const uint32_t length = DataOverhead::DeclaredPacketLength(Result);
                // A declared length of 20 leaves 16 bytes to read; one of 4 or less ends the loop
                // with the header alone.
                BytesToRead = length > HeaderLength ? length - HeaderLength : 0;
                NeedToCalculatePacketLength = false;
            }
        }
        co_return Result;
    } catch (const std::exception &error) {
        // Single-byte reads drain the input until it falls silent: their time-outs are expected.
        if (BufferLength > 1)
            Logging::WriteToLogs(ErrorText::Full(error));
        // Bytes gathered before the failure are dropped, so the caller never gets part of a
        // packet.
        co_return QByteArray();
    }
}

QCoro::Task<QByteArray> SerialTransport::DownloadLogData()
{
    try {
        const CancellationTokenSource budget(ChunkTimeoutMilliseconds);
        const auto port = openDevice();
        for (int skipped = 0; skipped < MaxEmptyLoads; ++skipped) {
            co_await DeviceEventAwaiter(*port, DeviceEventAwaiter::Event::BytesReadable, budget.Token());
            OperationCanceledError::ThrowIfCancelled(budget.Token());
            ensureOpen(*port);
            if (port->bytesAvailable() > 0)
                co_return port->read(std::min<qint64>(GlobalValues::BufferSize, port->bytesAvailable()));
        }
        co_return QByteArray();
    } catch (const std::exception &) {
        // Silence ends here too, as the cancelled budget throws; it gives an empty chunk and no
        // log line.
        co_return QByteArray();
    }
}
