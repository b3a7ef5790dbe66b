// wexa-robot-sim: a simulated WEXA robot on a pseudo-terminal. It prints the terminal's path, which
// the configuration utility opens as its serial port, and runs until interrupted.

#include "robot-sim/RobotCommandLine.h"
#include "robot-sim/SimulatedRobot.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <stdexcept>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("wexa-robot-sim");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A simulated WEXA robot on a pseudo-terminal; prints the terminal's path.");
    parser.addHelpOption();
    RobotCommandLine::AddOptions(parser);
    parser.process(app);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the robot's thread starts, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        SimulatedRobot robot(RobotCommandLine::Options(parser));
        std::printf("%s\n", qPrintable(robot.PortPath()));
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "wexa-robot-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
