#pragma once

#include "robot-sim/RobotLine.h"

// A connected stream the robot is given, such as its end of a socket pair standing in for the RFCOMM
// channel. It takes the descriptor over and closes it.
class StreamLine : public RobotLine {
public:
    explicit StreamLine(int descriptor);
    ~StreamLine() override;
    StreamLine(const StreamLine &) = delete;
    StreamLine &operator=(const StreamLine &) = delete;

    int Descriptor() const override { return descriptor; }
    qsizetype Write(const char *data, qsizetype size) override;
    QByteArray ReadAvailable() override;
    bool Ended() const override { return ended; }

private:
    int descriptor;
    bool ended = false;
};
