#pragma once

#include "AwaitTask.h"
#include "link/platform/BluetoothLinux.h"
#include "robot-sim/PseudoTerminal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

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

    // What the application wrote, once at least size bytes have arrived (or after two seconds).
    QByteArray RobotReceives(qsizetype size)
    {
        QByteArray received;
        const QDeadlineTimer deadline(2000);
        while (received.size() < size && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            received += robotEnd.ReadAvailable();
        }
        return received;
    }
};
