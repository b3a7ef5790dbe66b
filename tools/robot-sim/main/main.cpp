// wexa-robot-sim: a simulated WEXA robot on a pseudo-terminal, or on a stream it inherits. On a
// pseudo-terminal it prints the terminal's path, which the configuration utility opens as its serial
// port, and runs until interrupted; on a stream it prints "ready" once it serves it, and runs until
// the stream's other end closes.

#include "robot-sim/RobotCommandLine.h"
#include "robot-sim/SimulatedRobot.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("wexa-robot-sim");

    QCommandLineParser parser;
    parser.setApplicationDescription("A simulated WEXA robot on a pseudo-terminal, whose path it prints, "
                                     "or on a connected stream it inherits (--stream-fd).");
    parser.addHelpOption();
    parser.addOption({ "stream-fd",
        "Serve the connected stream at this inherited descriptor; end when it closes.", "FD" });
    RobotCommandLine::AddOptions(parser);
    parser.process(app);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the robot's thread starts, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        const RobotOptions options = RobotCommandLine::Options(parser);
        bool isNumber = true;
        const int streamDescriptor
            = parser.isSet("stream-fd") ? parser.value("stream-fd").toInt(&isNumber) : -1;
        if (!isNumber || (parser.isSet("stream-fd") && streamDescriptor < 0))
            throw std::invalid_argument("--stream-fd needs a descriptor number");
        const auto robot = streamDescriptor >= 0 ? std::make_unique<SimulatedRobot>(options, streamDescriptor)
                                                 : std::make_unique<SimulatedRobot>(options);
        // The path to open, or word that the stream is served.
        std::printf("%s\n", streamDescriptor < 0 ? qPrintable(robot->PortPath()) : "ready");
        std::fflush(stdout);
        const timespec look { 0, 100'000'000 };
        while (!robot->LineEnded())
            if (sigtimedwait(&stopSignals, nullptr, &look) > 0)
                break;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "wexa-robot-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
