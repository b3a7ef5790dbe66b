#pragma once

#include <QByteArray>

// The robot's end of its line to the application: a pseudo-terminal or a stream it is given.
class RobotLine {
public:
    virtual ~RobotLine() = default;
    // The non-blocking descriptor, for poll().
    virtual int Descriptor() const = 0;
    // Writes what the line takes now; returns the count written (0 when its buffer is full).
    virtual qsizetype Write(const char *data, qsizetype size) = 0;
    qsizetype Write(const QByteArray &data) { return Write(data.constData(), data.size()); }
    // Everything that the application wrote and the robot has not read yet.
    virtual QByteArray ReadAvailable() = 0;
    // True once the application's end is closed; nothing more arrives or leaves.
    virtual bool Ended() const { return false; }
};
