/*
 * Checks two operating configuration records: one parsed from a payload the robot sends, the other
 * turned into a payload for it. The read record is tested for byte layout, two ways of copying,
 * comparison and change notification; the write record for the bytes it produces and the values it
 * refuses. They meet where a write record is built from a read record plus four switches, so the
 * read record's defaults decide the bytes expected there. Where log lines matter, a LogCapture is
 * created before the calls it observes.
 */
#include "link/ReadOperatingConfig.h"
#include "link/WriteOperatingConfig.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using ReadConfig = Payloads::Read::OperatingConfig;
using WriteConfig = Payloads::Write::OperatingConfig;

// Stands in for the database's stored record, which derives from the plain one.
class StoredConfig : public ReadConfig {
public:
    // Ignores its argument and raises the notification under the fixed text "Name", so subscribers
    // see that text whatever the caller passes.
    void Rename(const QString &) { OnPropertyChanged(QStringLiteral("Name")); }
};

TEST(OperatingConfigRecord, ReadsEveryFieldLittleEndian)
{
    // Layout: four unread bytes, the mode at index 4, then fourteen 16-bit values from index 5,
    // low byte first: 5 + 2 * 14 = 33.
    QByteArray payload(33, '\0');
    payload[0] = char(0xAA); // bytes 0..3 are not read
    payload[4] = 12; // no member of OperatingMode, kept as it came
    // Gives each byte its own recognisable value, so swapped bytes or shifted fields show up.
    // Field 2, for example, gets 0x03 at index 9 and 0x30 at index 10 and must read as 0x3003.
    for (int field = 0; field < 14; ++field) {
        payload[5 + 2 * field] = char(field + 1);
        payload[6 + 2 * field] = char(0x10 * (field + 1));
    }
    // Indexes 29 and 30 are field 12 (5 + 2 * 12). With all bits set it must come out as 65535 and
    // not as -1, although the rudder angles are held in a type that can be negative.
    payload[29] = char(0xFF);
    payload[30] = char(0xFF);
    const ReadConfig config = ReadConfig::ReadFromByteArray(payload);
    EXPECT_EQ(static_cast<int>(config.OperationModeCurrent), 12);
    // Kept in payload order, because the loop below derives the expected value from the index. The
    // three encoder values sit between the rudder speed and the robot speed.
    const uint32_t fields[] = { config.RudderSpeed, config.MotorEncodeStepsPerDegree,
        config.MotorEncoderPositionEndStopOne, config.MotorEncoderPositionEndStopTwo, config.MaxRobotSpeed,
        config.MaxRoll, config.RudderWindow, config.Setpoint, config.UpperDepth, config.LowerDepth,
        config.SetpointDelta, config.Timeout };
    for (uint32_t field = 0; field < std::size(fields); ++field)
        EXPECT_EQ(fields[field], (0x10 * (field + 1)) << 8 | (field + 1)) << field;
    EXPECT_EQ(config.MaxDownRudderAngle, 65535);
    // Field 13 still has the pattern: low byte 14 is 0x0E, high byte 0x10 * 14 is 0xE0. Its top
    // bit is set too, and the result stays positive.
    EXPECT_EQ(config.MaxUpRudderAngle, 0xE00E);
}

TEST(OperatingConfigRecord, ShortPayloadIsAnIndexError)
{
    // The last field ends at index 32, so a 32-byte payload lacks its high byte and parsing
    // throws. Surplus bytes at the end are ignored, as the 40-byte payload shows.
    EXPECT_THROW(ReadConfig::ReadFromByteArray(QByteArray(32, '\0')), std::out_of_range);
    EXPECT_NO_THROW(ReadConfig::ReadFromByteArray(QByteArray(40, '\0')));
}

// There are two ways to copy a record. CopySettings resets the three encoder values to zero, while
// the copy constructor keeps them. Neither takes the subscribers along, so a change in a copy does
// not call listeners of the original.
TEST(OperatingConfigRecord, CopySettingsLeavesTheEncoderReadingsAndSubscribersBehind)
{
    ReadConfig robot;
    robot.MotorEncodeStepsPerDegree = 7;
    robot.MotorEncoderPositionEndStopOne = 8;
    robot.MotorEncoderPositionEndStopTwo = 9;
    robot.RudderSpeed = 1234;
    robot.OperationModeCurrent = OperatingMode::PICTURE_MODE;
    robot.PropertyChanged.add([](const ReadConfig &, const QString &) {});

    const ReadConfig settings = ReadConfig::CopySettings(robot);
    EXPECT_EQ(settings.RudderSpeed, 1234u);
    EXPECT_EQ(settings.OperationModeCurrent, OperatingMode::PICTURE_MODE);
    EXPECT_EQ(settings.MotorEncodeStepsPerDegree + settings.MotorEncoderPositionEndStopOne
            + settings.MotorEncoderPositionEndStopTwo,
        0u);
    EXPECT_TRUE(settings.PropertyChanged.empty());

    const ReadConfig full = robot;
    EXPECT_EQ(full.MotorEncoderPositionEndStopTwo, 9u);
    EXPECT_TRUE(full.PropertyChanged.empty());
}

TEST(OperatingConfigRecord, EqualsComparesElevenSettingsAndLogsEveryDifference)
{
    // Each change is applied to a copy of the default record. The lines are the whole expected
    // log, in order, so an extra message fails a case just as a missing one does.
    const struct {
        const char *name;
        std::function<void(ReadConfig &)> change;
        bool equal;
        QStringList lines;
    } cases[] = {
        { "unchanged", [](ReadConfig &) {}, true, {} },
        { "mode and encoder readings",
            [](ReadConfig &c) {
                // None of these four fields takes part in the comparison: the records stay equal
                // and nothing is logged.
                c.OperationModeCurrent = OperatingMode::MANUAL_MODE;
                c.MotorEncodeStepsPerDegree = 5;
                c.MotorEncoderPositionEndStopOne = 6;
                c.MotorEncoderPositionEndStopTwo = 7;
            },
            true, {} },
        { "rudder speed and time-out",
            [](ReadConfig &c) {
                // Set in the reverse of the logged order on purpose: the log follows the fixed
                // order of the comparison, not that of the changes.
                c.Timeout = 9000;
                c.RudderSpeed = 2500;
            },
            false,
            { "OperatingConfig.Equals: Our RudderSpeed is 3000. Argument RudderSpeed is 2500",
                "OperatingConfig.Equals: Our Timeout is 10000. Argument Timeout is 9000" } },
        { "all eleven",
            [](ReadConfig &c) {
                // Every compared field differs, which shows that the comparison goes on after the
                // first difference instead of returning early.
                c.RudderSpeed = c.MaxRobotSpeed = c.MaxRoll = c.RudderWindow = c.Setpoint = 1;
                c.UpperDepth = c.LowerDepth = c.SetpointDelta = c.Timeout = 1;
                c.MaxDownRudderAngle = c.MaxUpRudderAngle = 1;
            },
            false,
            { "OperatingConfig.Equals: Our RudderSpeed is 3000. Argument RudderSpeed is 1",
                "OperatingConfig.Equals: Our MaxRobotSpeed is 100. Argument MaxRobotSpeed is 1",
                "OperatingConfig.Equals: Our MaxRoll is 25. Argument MaxRoll is 1",
                "OperatingConfig.Equals: Our RudderWindow is 12000. Argument RudderWindow is 1",
                "OperatingConfig.Equals: Our Setpoint is 500. Argument Setpoint is 1",
                "OperatingConfig.Equals: Our UpperDepth is 150. Argument UpperDepth is 1",
                "OperatingConfig.Equals: Our LowerDepth is 2000. Argument LowerDepth is 1",
                "OperatingConfig.Equals: Our SetpointDelta is 20. Argument SetpointDelta is 1",
                "OperatingConfig.Equals: Our Timeout is 10000. Argument Timeout is 1",
                "OperatingConfig.Equals: Our MaxDownRudderAngle is 15000. Argument MaxDownRudderAngle is 1",
                "OperatingConfig.Equals: Our MaxUpRudderAngle is 12000. Argument MaxUpRudderAngle is 1" } },
        { "negative rudder angle", [](ReadConfig &c) { c.MaxUpRudderAngle = -5; }, false,
            { "OperatingConfig.Equals: Our MaxUpRudderAngle is 12000. Argument MaxUpRudderAngle is -5" } },
    };
    for (const auto &c : cases) {
        const ReadConfig ours;
        ReadConfig theirs = ReadConfig::CopySettings(ours);
        c.change(theirs);
        // A new capture for each case, so that lines from an earlier one are not counted again.
        const LogCapture log;
        EXPECT_EQ(ours.Equals(&theirs), c.equal) << c.name;
        EXPECT_EQ(log.Texts(), c.lines) << c.name;
    }
}

// Equals needs the same runtime class on both sides. A derived record and a plain one are unequal
// in either direction even with identical settings, and the log names both classes.
TEST(OperatingConfigRecord, EqualsWithNullOrAnotherClass)
{
    const ReadConfig plain;
    const StoredConfig stored;
    const LogCapture log;
    EXPECT_FALSE(plain.Equals(nullptr));
    EXPECT_FALSE(plain.Equals(&stored));
    EXPECT_FALSE(stored.Equals(&plain));
    EXPECT_TRUE(stored.Equals(&stored));
    EXPECT_EQ(log.Texts(),
        QStringList({ "OperatingConfig.Equals argument is null",
            "OperaingConfig.Equals: Type mismatch. Our type is Payloads::Read::OperatingConfig. "
            "Argument type is StoredConfig",
            "OperaingConfig.Equals: Type mismatch. Our type is StoredConfig. "
            "Argument type is Payloads::Read::OperatingConfig" }));
}

TEST(OperatingConfigRecord, PropertyChangedReachesTheSubscribersOfThisRecordOnly)
{
    StoredConfig stored;
    QStringList names;
    const ReadConfig *sender = nullptr;
    const auto first = stored.PropertyChanged.add([&](const ReadConfig &from, const QString &name) {
        sender = &from;
        names << name;
    });
    // Subscribers are called in the order they were added, so this one's "Name+" follows "Name".
    stored.PropertyChanged.add([&](const ReadConfig &, const QString &name) { names << name + "+"; });
    stored.Rename("Latest");
    EXPECT_EQ(sender, &stored);
    EXPECT_EQ(names, QStringList({ "Name", "Name+" }));

    // The copy starts without subscribers, so its notification must leave the list empty.
    StoredConfig copy = stored;
    names.clear();
    copy.Rename("Other");
    EXPECT_TRUE(names.isEmpty());

    // Removal goes by the handle that add returned and leaves the second subscriber in place.
    stored.PropertyChanged.remove(first);
    stored.Rename("Latest");
    EXPECT_EQ(names, QStringList({ "Name+" }));
}

TEST(OperatingConfigWrite, DefaultConfigurationPayload)
{
    const ReadConfig defaults;
    // The 24 bytes are the mode, eleven 16-bit values with the low byte first, and one byte of
    // switches. The default rudder speed 3000 is 0x0BB8 and goes out as b8 0b. The last
    // constructor argument sets bit 0 and the one before it bit 1; the first two together give
    // 0x0c. A write record built without a read record is all zeros and does not share these
    // defaults.
    const struct {
        WriteConfig record;
        const char *payload = nullptr;
    } cases[] = {
        { WriteConfig(defaults, false, false, false, true),
            "02 b8 0b 64 00 19 00 e0 2e f4 01 96 00 d0 07 14 00 10 27 98 3a e0 2e 01" },
        { WriteConfig(defaults, false, false, true, false),
            "02 b8 0b 64 00 19 00 e0 2e f4 01 96 00 d0 07 14 00 10 27 98 3a e0 2e 02" },
        { WriteConfig(defaults, true, true, false, false),
            "02 b8 0b 64 00 19 00 e0 2e f4 01 96 00 d0 07 14 00 10 27 98 3a e0 2e 0c" },
        { WriteConfig(), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(WriteConfig::WriteToByteArray(c.record).toHex(' '), c.payload);
}

TEST(OperatingConfigWrite, TakesEveryWrittenFieldFromTheReadRecord)
{
    ReadConfig config;
    // Each field gets a different number, so a mixed-up assignment changes the bytes. The encoder
    // value 99 would be 63 in hex and must not appear.
    config.OperationModeCurrent = OperatingMode::BILGE_KEEL_MODE;
    config.RudderSpeed = 1;
    config.MaxRobotSpeed = 2;
    config.MaxRoll = 3;
    config.RudderWindow = 4;
    config.Setpoint = 5;
    config.UpperDepth = 6;
    config.LowerDepth = 7;
    config.SetpointDelta = 8;
    config.Timeout = 9;
    config.MaxDownRudderAngle = 10;
    config.MaxUpRudderAngle = 0xFFFF;
    config.MotorEncodeStepsPerDegree = 99;
    EXPECT_EQ(WriteConfig::WriteToByteArray(WriteConfig(config, false, false, false, false)).toHex(' '),
        "03 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0a 00 ff ff 00");
}

TEST(OperatingConfigWrite, ValuesThatDoNotFitOverflow)
{
    // Each case changes one field of an all-zero record. The mode must fit one byte and the other
    // fields 16 unsigned bits; a value outside is refused with an exception. Cut to 16 bits, 65536
    // would reach the robot as 0 and -1 as 65535.
    const struct {
        const char *name;
        std::function<void(WriteConfig &)> change;
        bool overflows;
    } cases[] = {
        { "mode 255", [](WriteConfig &c) { c.CBXOperationMode = static_cast<OperatingMode>(255); }, false },
        { "mode 256", [](WriteConfig &c) { c.CBXOperationMode = static_cast<OperatingMode>(256); }, true },
        { "rudder speed 65535", [](WriteConfig &c) { c.RudderSpeed = 65535; }, false },
        { "rudder speed 65536", [](WriteConfig &c) { c.RudderSpeed = 65536; }, true },
        { "time-out 65536", [](WriteConfig &c) { c.TimeoutTime = 65536; }, true },
        { "lower depth 4294967295", [](WriteConfig &c) { c.LowerDepth = 0xFFFFFFFF; }, true },
        { "rudder angle 65535", [](WriteConfig &c) { c.PidSpSaturationMax = 65535; }, false },
        { "rudder angle 65536", [](WriteConfig &c) { c.PidSpSaturationMax = 65536; }, true },
        { "rudder angle -1", [](WriteConfig &c) { c.PidSpSaturationMin = -1; }, true },
    };
    for (const auto &c : cases) {
        WriteConfig record;
        c.change(record);
        if (c.overflows)
            EXPECT_THROW(WriteConfig::WriteToByteArray(record), std::overflow_error) << c.name;
        else
            EXPECT_EQ(WriteConfig::WriteToByteArray(record).size(), 24) << c.name;
    }
}
