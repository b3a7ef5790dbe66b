#pragma once

#include "robot-sim/RobotLine.h"

#include <QByteArray>
#include <QString>

// One pseudo-terminal: the robot holds the master side, the application opens the slave path as its
// serial port. The slave side is kept open as well, in raw mode, so that nothing is echoed before the
// application configures the port and the line stays up while no application is attached.
class PseudoTerminal : public RobotLine {
public:
    // Throws std::system_error when the system has no pseudo-terminal to give.
    PseudoTerminal();
    ~PseudoTerminal() override;
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    QString SlavePath() const { return slavePath; }
    // The non-blocking master side, for poll().
    int MasterDescriptor() const { return master; }
    int Descriptor() const override { return master; }

    using RobotLine::Write;
    qsizetype Write(const char *data, qsizetype size) override;
    QByteArray ReadAvailable() override;

private:
    int master = -1;
    int slave = -1;
    QString slavePath;
};
