#pragma once

#include "core/CancellationToken.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// The byte transport of the robot link over one open device (a serial port or an RFCOMM socket).
// It knows one thing of packets: a 4-byte read is a read of one whole packet, whose total length
// stands in header bytes 2 and 3. Every operation holds the device it started on, keeps its own state,
// and fails (a write with false, a read with an empty result) when the device closes under it, so
// overlapping operations never tear down each other's state. A device that fails or whose far end
// goes away is closed at once, which ends every waiting operation, and reported once.
class SerialTransport {
public:
    static constexpr int WriteTimeoutMilliseconds = 5000;
    static constexpr int ChunkTimeoutMilliseconds = 1000;
    // Wake-ups without bytes that end a chunk read before its time is up.
    static constexpr int MaxEmptyLoads = 10;
    static constexpr uint32_t HeaderLength = 4;

    // Takes over an open device; a device attached before is closed.
    void Attach(std::shared_ptr<QIODevice> device);
    // Closes and forgets the device; operations still waiting on it end empty. Not a loss: nothing is
    // reported.
    void Close();
    // Called, from the event loop, with the reason when the attached device is lost.
    void OnLinkLost(std::function<void(QString reason)> handler) { lost = std::move(handler); }
    bool IsOpen() const;

    // True when at least one byte was stored; false, with a log line, on any failure.
    QCoro::Task<bool> WriteAsync(QByteArray data);
    // BufferLength bytes, or one whole packet when BufferLength is 4; empty on cancellation or failure.
    QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength);
    // The bytes that arrive first, at most GlobalValues::BufferSize; empty after a second of silence.
    QCoro::Task<QByteArray> DownloadLogData();

private:
    std::shared_ptr<QIODevice> openDevice() const;
    void watch(QIODevice &device);
    void linkLost(QIODevice *which, QString reason);

    std::shared_ptr<QIODevice> device;
    // Owns the connections to the attached device's failure signals.
    std::unique_ptr<QObject> watcher;
    std::function<void(QString)> lost;
};
