/*
 * Checks how the simulated robot's command line becomes a RobotOptions value. Each test passes its
 * arguments through parse, which registers the options, parses them and converts the result, so
 * wrong input surfaces as an exception and not as a robot with default behaviour.
 */
#include "robot-sim/RobotCommandLine.h"

#include <QCommandLineParser>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

RobotOptions parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    RobotCommandLine::AddOptions(parser);
    // Qt takes the first list entry as the program name, so one is put in front. Unlike process,
    // parse reports an error by its return value and does not end the program.
    if (!parser.parse(QStringList { "wexa-robot-sim" } + arguments))
        throw std::invalid_argument(parser.errorText().toStdString());
    return RobotCommandLine::Options(parser);
}

} // namespace

TEST(RobotCommandLine, WithoutOptionsTheRobotHasItsDefaults)
{
    const RobotOptions options = parse({});
    const RobotOptions defaults;
    EXPECT_EQ(options.FirmwareVersion, defaults.FirmwareVersion);
    EXPECT_EQ(options.BytesPerSecond, 11520);
    EXPECT_EQ(options.Faults.RefuseBlock, -1);
    EXPECT_EQ(options.Faults.SplitAnswerAfterBytes, 0);
}

TEST(RobotCommandLine, FaultsOfTwoNumbersTakeBoth)
{
    const RobotOptions options = parse({ "--refuse-block", "2,3", "--split-answers", "2,100" });
    // The numbers within each pair differ, so taking them in the wrong order would fail.
    EXPECT_EQ(options.Faults.RefuseBlock, 2);
    EXPECT_EQ(options.Faults.RefuseBlockTimes, 3);
    EXPECT_EQ(options.Faults.SplitAnswerAfterBytes, 2);
    EXPECT_EQ(options.Faults.SplitPauseMilliseconds, 100);
}

// A fault asked for in the wrong form must not leave a robot without it that seems to have it.
TEST(RobotCommandLine, FaultsOfTwoNumbersRefuseOtherForms)
{
    // Too few numbers, too many, none, and text that is no number. All are plain strings to the
    // parser, so the refusal has to come from the conversion.
    for (const char *option : { "--refuse-block", "--split-answers" })
        for (const char *value : { "3", "1,2,3", "", "a,b" })
            EXPECT_THROW(parse({ option, value }), std::invalid_argument) << option << " " << value;
}

TEST(RobotCommandLine, EachSwitchSetsItsOwnFault)
{
    const struct {
        const char *option;
        bool RobotFaults::*fault;
    } switches[] = {
        { "--silent", &RobotFaults::Silent },
        { "--no-sensor-answers", &RobotFaults::NoSensorAnswers },
        { "--corrupt-crc", &RobotFaults::CorruptCrc },
    };
    // Checks all three flags for each switch. The expected value is true only where both member
    // pointers name the same fault, so a switch that sets a second flag fails too.
    for (const auto &tested : switches) {
        const RobotOptions options = parse({ tested.option });
        for (const auto &other : switches)
            EXPECT_EQ(options.Faults.*other.fault, other.fault == tested.fault)
                << tested.option << " " << other.option;
    }
}
