#pragma once

#include "link/platform/BluetoothLinux.h"
#include "robot-sim/PseudoTerminal.h"
#include "support/Await.h"

#include <QByteArray>
#include <QTimer>

// What the application wrote to the far end of a pseudo-terminal, once at least size bytes have
// arrived (or after two seconds).
inline QByteArray ReceivedAt(PseudoTerminal &farEnd, qsizetype size)
{
    QByteArray received;
    ProcessEventsUntil(
        [&] {
            received += farEnd.ReadAvailable();
            return received.size() >= size;
        },
        std::chrono::seconds(2));
    return received;
}

// The application's transport on the slave side of a real pseudo-terminal whose master side the test
// drives byte by byte.
struct RawPtyLink {
    PseudoTerminal robotEnd;
    BluetoothLinux link;

    RawPtyLink() { link.OpenSerialPort(robotEnd.SlavePath()); }

    // Bytes the robot side sends once the event loop has run for the given time.
    void RobotSendsAfter(int milliseconds, QByteArray bytes)
    {
        QTimer::singleShot(milliseconds, [this, bytes] { robotEnd.Write(bytes); });
    }

    QByteArray RobotReceives(qsizetype size) { return ReceivedAt(robotEnd, size); }
};
