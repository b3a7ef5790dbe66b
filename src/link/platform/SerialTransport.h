#pragma once

#include "core/CancellationToken.h"

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

// The byte transport of the robot link over one open device (a serial port or an RFCOMM socket).
// It knows one thing of packets: a 4-byte read is a read of one whole packet, whose total length
// stands in header bytes 2 and 3. Every operation holds the device it started on, keeps its own state,
// and fails (a write with false, a read with an empty result) when the device closes under it, so
// overlapping operations never tear down each other's state.
class SerialTransport {
public:
    static constexpr int WriteTimeoutMilliseconds = 5000;
    static constexpr int ChunkTimeoutMilliseconds = 1000;
    // Wake-ups without bytes that end a chunk read before its time is up.
    static constexpr int MaxEmptyLoads = 10;
    static constexpr uint32_t HeaderLength = 4;

    // Takes over an open device; a device attached before is closed.
    void Attach(std::shared_ptr<QIODevice> device);
    // Closes and forgets the device; operations still waiting on it end empty.
    void Close();
    bool IsOpen() const;

    // True when at least one byte was stored; false, with a log line, on any failure.
    QCoro::Task<bool> WriteAsync(QByteArray data);
    // BufferLength bytes, or one whole packet when BufferLength is 4; empty on cancellation or failure.
    QCoro::Task<QByteArray> ReadAsync(CancellationToken CT, uint32_t BufferLength);
    // The bytes that arrive first, at most GlobalValues::BufferSize; empty after a second of silence.
    QCoro::Task<QByteArray> DownloadLogData();

private:
    std::shared_ptr<QIODevice> openDevice() const;

    std::shared_ptr<QIODevice> device;
};
