#pragma once

#include "robot-sim/RobotOptions.h"

#include <QStringList>

class QCommandLineParser;

// The simulated robot's command line: what the robot is and holds, and the faults it injects.
namespace RobotCommandLine {

// Adds the robot's options, with the defaults of RobotOptions, to a parser.
void AddOptions(QCommandLineParser &parser);

// The robot the parsed options describe. Throws std::invalid_argument for a value that is not of its
// option's form, so that a fault asked for is never silently left out.
RobotOptions Options(const QCommandLineParser &parser);

} // namespace RobotCommandLine
