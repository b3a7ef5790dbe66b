/*
 * Declares the simulator's options and turns their parsed text into a RobotOptions. AddOptions
 * must run on the parser before it parses, and Options reads the result afterwards. The two are
 * tied together only by the option names, so a renamed option has to change in both. Values pass
 * through the helpers below, which throw on malformed text instead of falling back to a default.
 */
#include "robot-sim/RobotCommandLine.h"

#include <QCommandLineParser>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Empty items are skipped and spaces trimmed, so "3, 7,,9" gives 3, 7 and 9. An empty text gives
// an empty list, which is what a list option yields when it is not given.
QList<int> numberList(const QString &text)
{
    QList<int> numbers;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers << item.trimmed().toInt(&ok);
        // toInt returns 0 on failure, which would pass for record 0 if the flag were not checked.
        if (!ok)
            throw std::invalid_argument("not a list of numbers: " + text.toStdString());
    }
    return numbers;
}

// Also used for options the user left out, whose default text is then parsed. An option read this
// way therefore needs a default in AddOptions; without one its empty value would throw.
int number(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw std::invalid_argument("--" + name.toStdString() + " needs a whole number");
    return value;
}

// An option of two comma-separated numbers; none when it is not given.
std::optional<std::pair<int, int>> numberPair(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return std::nullopt;
    const QList<int> numbers = numberList(parser.value(name));
    // The count is checked after empty items are dropped, so "2,,3" still counts as a pair while
    // "2" and "2,3,4" throw.
    if (numbers.size() != 2)
        throw std::invalid_argument("--" + name.toStdString() + " needs two comma-separated whole numbers");
    return std::pair { numbers[0], numbers[1] };
}

} // namespace

namespace RobotCommandLine {

void AddOptions(QCommandLineParser &parser)
{
    // A default-constructed RobotOptions supplies the defaults shown in the help, so those values
    // are kept in one place. The fault options spell theirs out as text, with -1 switching off
    // those for which 0 is a meaningful value.
    const RobotOptions defaults;
    parser.addOptions({
        { "firmware-version", "Firmware version, major x 100 + minor; below 7 the log has 31-byte packets.",
            "N", QString::number(defaults.FirmwareVersion) },
        { "hardware-version", "Hardware version, major x 100 + minor.", "N",
            QString::number(defaults.HardwareVersion) },
        { "log-records", "Records in the sensor log.", "N", QString::number(defaults.LogRecords) },
        { "zero-battery", "Records (numbers from 0, comma-separated) with a zero battery reading.", "LIST" },
        { "corrupt-records", "Records (numbers from 0, comma-separated) whose log packet has a wrong CRC.",
            "LIST" },
        { "baud", "Line rate in baud with 8N1 framing; 0 sends unpaced.", "BAUD", "115200" },
        { "ready-interval", "In firmware-update mode, say 'ready' whenever the line was quiet this many ms.",
            "MS", QString::number(defaults.ReadyIntervalMilliseconds) },
        { "firmware-update-mode", "Start in firmware-update mode, as after an unfinished update." },
        { "silent", "Answer nothing." },
        { "no-sensor-answers", "Answer everything but the sensor-value read." },
        { "answer-at-attempt", "Answer a request only when it arrives for the N-th time in a row.", "N",
            "1" },
        { "answer-delay", "Send every answer this many milliseconds late.", "MS", "0" },
        { "corrupt-crc", "Send every answer with a wrong CRC." },
        { "announce-pages", "Announce this many 4096-byte pages of sensor memory (-1: the true count).", "N",
            "-1" },
        { "cut-stream-at", "Break the log stream off after this many bytes (-1: never).", "N", "-1" },
        { "timeout-after-write",
            "Keep this Timeout after an operating-configuration write (-1: the one written).", "MS", "-1" },
        { "split-answers", "Pause every answer after its first BYTES bytes for MS milliseconds.",
            "BYTES,MS" },
        { "refuse-block", "In firmware-update mode, refuse block INDEX (0 the header) TIMES times.",
            "INDEX,TIMES" },
        { "silent-from-block",
            "In firmware-update mode, stop answering at block INDEX (0 the header; -1: never).", "INDEX",
            "-1" },
        { "bytes-before-ready",
            "In firmware-update mode, send these bytes one at a time where a quiet line calls for 'C', "
            "before it.",
            "TEXT" },
    });
}

RobotOptions Options(const QCommandLineParser &parser)
{
    // Starts from the defaults, so whatever is not assigned below keeps its value from
    // RobotOptions.
    RobotOptions options;
    options.FirmwareVersion = static_cast<uint16_t>(number(parser, "firmware-version"));
    options.HardwareVersion = static_cast<uint16_t>(number(parser, "hardware-version"));
    options.LogRecords = number(parser, "log-records");
    options.ZeroBatteryRecords = numberList(parser.value("zero-battery"));
    options.CorruptRecords = numberList(parser.value("corrupt-records"));
    // With 8N1 framing a byte takes ten bits on the line: a start bit, eight data bits and a stop
    // bit. 115200 baud thus become 11520 bytes per second, and 0 stays 0 for an unpaced line.
    options.BytesPerSecond = number(parser, "baud") / 10;
    options.ReadyIntervalMilliseconds = number(parser, "ready-interval");
    options.InFirmwareUpdateMode = parser.isSet("firmware-update-mode");
    // A reference, so the assignments below land in the options that are returned.
    RobotFaults &faults = options.Faults;
    faults.Silent = parser.isSet("silent");
    faults.NoSensorAnswers = parser.isSet("no-sensor-answers");
    faults.AnswerAtAttempt = number(parser, "answer-at-attempt");
    faults.AnswerDelayMilliseconds = number(parser, "answer-delay");
    faults.CorruptCrc = parser.isSet("corrupt-crc");
    faults.CutStreamAtByte = number(parser, "cut-stream-at");
    faults.TimeoutAfterWrite = number(parser, "timeout-after-write");
    faults.AnnouncedMemoryPages = number(parser, "announce-pages");
    // Assigned only when the option is given, so the fault otherwise keeps its default. "2,3"
    // refuses block 2 three times.
    if (const auto refuse = numberPair(parser, "refuse-block"))
        std::tie(faults.RefuseBlock, faults.RefuseBlockTimes) = *refuse;
    faults.SilentFromBlock = number(parser, "silent-from-block");
    // One byte for each character, since the robot sends them singly.
    faults.OtherBytesBeforeReady = parser.value("bytes-before-ready").toLatin1();
    // "10,50" sends the first 10 bytes of an answer and the rest 50 ms later.
    if (const auto split = numberPair(parser, "split-answers"))
        std::tie(faults.SplitAnswerAfterBytes, faults.SplitPauseMilliseconds) = *split;
    return options;
}

} // namespace RobotCommandLine
