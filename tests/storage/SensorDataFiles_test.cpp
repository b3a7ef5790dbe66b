#include "core/Logging.h"
#include "link/GlobalValues.h"
#include "storage/Csv.h"
#include "storage/StorageTestSupport.h"
#include "storage/platform/FileHandlingLinux.h"
#include "support/FakeDesktop.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace StorageTest;
using Payloads::Read::DeviceConfig;
using Payloads::Read::OperatingConfig;
using Payloads::Read::SensorAndDiagnostics;
using Payloads::Read::SensorMinimal;

namespace {

// Builds a record from its number, so that neighbouring records differ in several columns and a
// swapped row or column shows up. For n = 1 the row is 1,1001,-1,2,3,4,5,6,701,702,3499,-12000,40.
SensorMinimal minimal(int32_t n)
{
    return { n, 1000 + n, -n, 2, 3, 4, 5, 6, 700 + n, 701 + n, 3500 - n, -12000, 40 };
}

// The counterpart for the diagnostics layout, which has no gyro or filtered depth columns but ends
// in two diagnostics fields and a timer. The RTC and timer values are near the upper end of 32
// signed bits, so a narrower type on the way would show.
SensorAndDiagnostics withDiagnostics(int32_t n)
{
    return { n, 1700000000 + n, -n, 2, 3, 650 + n, 3600 - n, -1, 41, 7, 255, 2000000000 + n };
}

// Lists the fields in the column order of MinimalHeader, so that records can be compared and
// printed by the test framework as plain numbers. A new column has to be added here too, or its
// value is not compared.
std::vector<int32_t> values(const SensorMinimal &r)
{
    return { r.Sample, r.RTC, r.SensorEulerH, r.SensorEulerR, r.SensorEulerP, r.SensorGyrX, r.SensorGyrY,
        r.SensorGyrZ, r.SensorDepth, r.SensorDepthFiltered, r.SensorBattery, r.RudderAngle, r.CurrentSp };
}

// The same for the diagnostics layout, in the order of DiagnosticsHeader.
std::vector<int32_t> values(const SensorAndDiagnostics &r)
{
    return { r.Sample, r.RTC, r.SensorEulerH, r.SensorEulerR, r.SensorEulerP, r.SensorDepth, r.SensorBattery,
        r.RudderAngle, r.CurrentSp, r.SensorDiagnostics, r.ControlDiagnostics, r.Ms_Timer };
}

// Flattens a whole list by calling the overload for its record type. Both overloads must stand
// above this template: they are not in the namespace of the record types, so a later declaration
// would not be found when the template is instantiated.
template <class Record> std::vector<std::vector<int32_t>> values(const QList<Record> &records)
{
    std::vector<std::vector<int32_t>> all;
    for (const Record &record : records)
        all.push_back(values(record));
    return all;
}

// Device information with each version as a number and as the text made from it. The last two
// decimal digits are the minor part: 102 becomes "1.2", 910 becomes "9.10" and 93 becomes "0.93".
DeviceConfig versions(uint16_t hardware, uint16_t software)
{
    DeviceConfig info;
    info.HWVersion_int = hardware;
    info.SWVersion_int = software;
    info.HWVersion = DeviceConfig::VersionText(hardware);
    info.SWVersion = DeviceConfig::VersionText(software);
    return info;
}

// The second line of a saved file: fifteen column names, matched by fifteen values in the line
// below it. The line ends are CR LF, as in the saved files.
const QByteArray ConfigHeader
    = "OperationModeCurrent,RudderSpeed,MotorEncodeStepsPerDegree,MotorEncoderPositionEndStopOne,"
      "MotorEncoderPositionEndStopTwo,MaxRobotSpeed,MaxRoll,RudderWindow,Setpoint,UpperDepth,"
      "LowerDepth,SetpointDelta,Timeout,MaxDownRudderAngle,MaxUpRudderAngle\r\n";
// What a default-constructed OperatingConfig is written as; title() uses such a configuration when
// a test passes none.
const QByteArray DefaultConfigValues
    = "BASIC_MODE,3000,0,0,0,100,25,12000,500,150,2000,20,10000,15000,12000\r\n";
const QByteArray MinimalHeader
    = "Sample,RTC,SensorEulerH,SensorEulerR,SensorEulerP,SensorGyrX,SensorGyrY,SensorGyrZ,"
      "SensorDepth,SensorDepthFiltered,SensorBattery,RudderAngle,CurrentSp\r\n";
const QByteArray DiagnosticsHeader
    = "Sample,RTC,SensorEulerH,SensorEulerR,SensorEulerP,SensorDepth,SensorBattery,"
      "RudderAngle,CurrentSp,SensorDiagnostics,ControlDiagnostics,Ms_Timer\r\n";

// The common setting of these tests: a file handler with a fake desktop, and a temporary folder
// that disappears with the fixture. A test may change robotName, but has to do so before it calls
// title(), which copies the name at that moment.
class SensorDataFiles : public testing::Test {
protected:
    // The robot the data came from, as the caller names it.
    SensorLogFile::Preamble title(std::optional<DeviceConfig> info, const OperatingConfig &config = {}) const
    {
        // An empty info stands for a robot whose device information has not been read yet.
        return { robotName, std::move(info), config };
    }

    // Gives the path without creating anything, so it also serves for files and folders that are
    // meant to be missing.
    QString file(const QString &name) const { return folder.filePath(name); }

    // A hand-made file in the temporary folder.
    QString handMade(const QByteArray &content, const QString &name = "hand.csv") const
    {
        // Without a name of its own, each call writes to hand.csv again, so a loop over cases must
        // finish reading one content before it makes the next.
        WriteFile(file(name), content);
        return file(name);
    }

    // Shared with the file handler, so that a test can queue answers and look at the requests
    // afterwards. It must be declared before the handler, whose initializer uses it.
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    FileHandlingLinux files { desktop };
    QString robotName = QStringLiteral("WEXA 7");
    RegisteredDialogs dialogs;
    QTemporaryDir folder;
};

} // namespace

TEST_F(SensorDataFiles, MinimalLayoutIsWrittenByteForByteAndReadBack)
{
    robotName = "R1";
    // The title names the robot the data came from, also once the link to it is gone.
    const QString connected = std::exchange(GlobalValues::ConnectedDeviceName, QStringLiteral("None"));
    const QList<SensorMinimal> records = { minimal(0), minimal(1) };
    ASSERT_TRUE(Await(files.SaveFile(records, file("r1.csv"), false, title(versions(102, 903)))));
    GlobalValues::ConnectedDeviceName = connected;

    EXPECT_EQ(ReadFile(file("r1.csv")),
        "\"R1, HW Version: v1.2, SW Version: v9.3\"\r\n" + ConfigHeader + DefaultConfigValues + MinimalHeader
            + "0,1000,0,2,3,4,5,6,700,701,3500,-12000,40\r\n"
              "1,1001,-1,2,3,4,5,6,701,702,3499,-12000,40\r\n");
    // Versions are read back with the dot taken out and the digits joined: "1.2" gives 12 and
    // "9.3" gives 93, not the 102 and 903 they were written from.
    EXPECT_EQ(Await(files.GetLogVersion(file("r1.csv"))), std::make_pair(12, 93));
    EXPECT_EQ(values(Await(files.ReadLogFile(file("r1.csv")))), values(records));
}

TEST_F(SensorDataFiles, DiagnosticsLayoutKeepsTheConfigurationLastReadFromTheRobot)
{
    OperatingConfig config;
    config.OperationModeCurrent = OperatingMode::BILGE_KEEL_MODE;
    config.RudderSpeed = 2500;
    config.MotorEncodeStepsPerDegree = 17;
    // Beyond 16 signed bits, so the value would change if it were narrowed on the way to the file
    // or back.
    config.MaxDownRudderAngle = 65535;
    const QList<SensorAndDiagnostics> records
        = { withDiagnostics(0), withDiagnostics(1), withDiagnostics(2) };
    ASSERT_TRUE(Await(files.SaveFile(records, file("d.csv"), false, title(versions(201, 910), config))));

    const QByteArray written = ReadFile(file("d.csv"));
    EXPECT_TRUE(written.startsWith("\"WEXA 7, HW Version: v2.1, SW Version: v9.10\"\r\n" + ConfigHeader
        + "BILGE_KEEL_MODE,2500,17,0,0,100,25,12000,500,150,2000,20,10000,65535,12000\r\n" + DiagnosticsHeader
        + "0,1700000000,0,2,3,650,3600,-1,41,7,255,2000000000\r\n"));
    // Title, configuration header, configuration values, record header and three records make
    // seven lines. The equal count of LF below shows that no line ends in LF alone.
    EXPECT_EQ(written.count("\r\n"), 7);
    EXPECT_EQ(written.count('\n'), 7);

    // The minor part keeps both its digits: "9.10" is read as 910, while "9.3" would be 93.
    EXPECT_EQ(Await(files.GetLogVersion(file("d.csv"))), std::make_pair(21, 910));
    EXPECT_EQ(values(Await(files.ReadLogFile2(file("d.csv")))), values(records));
    const LogHeader header = Await(files.ReadLogHeader(file("d.csv")));
    EXPECT_EQ(header.SerialNumber, "WEXA 7");
    EXPECT_EQ(header.HardwareVersion, "2.1");
    EXPECT_EQ(header.FirmwareVersion, "9.10");
    ASSERT_TRUE(header.OperationalParameters);
    EXPECT_EQ(header.OperationalParameters->OperationModeCurrent, "BILGE_KEEL_MODE");
    EXPECT_EQ(header.OperationalParameters->RudderSpeed, 2500);
    EXPECT_EQ(header.OperationalParameters->MotorEncodeStepsPerDegree, 17);
    EXPECT_EQ(header.OperationalParameters->MaxDownRudderAngle, 65535);
    // Not set above, so this is the default and shows that an untouched column keeps its place
    // beside the changed one.
    EXPECT_EQ(header.OperationalParameters->MaxUpRudderAngle, 12000);
}

TEST_F(SensorDataFiles, EmptyListModeWithoutNameAndSecondSaveToTheSamePath)
{
    OperatingConfig config;
    // A value without a name in the enumeration: it is written as the number 12 and the header
    // reader gives it back as the text "12".
    config.OperationModeCurrent = OperatingMode(12);
    ASSERT_TRUE(Await(files.SaveFile(QList<SensorAndDiagnostics> { withDiagnostics(0), withDiagnostics(1) },
        file("x.csv"), false, title(versions(100, 93), config))));
    // The second save has no records and must replace the file. Had it appended or left the old
    // content in place, the two rows of the first save would still be there in the comparison
    // below.
    ASSERT_TRUE(Await(files.SaveFile(
        QList<SensorAndDiagnostics> {}, file("x.csv"), false, title(versions(100, 93), config))));

    EXPECT_EQ(ReadFile(file("x.csv")),
        "\"WEXA 7, HW Version: v1.0, SW Version: v0.93\"\r\n" + ConfigHeader
            + "12,3000,0,0,0,100,25,12000,500,150,2000,20,10000,15000,12000\r\n" + DiagnosticsHeader);
    EXPECT_TRUE(Await(files.ReadLogFile2(file("x.csv"))).isEmpty());
    EXPECT_EQ(Await(files.ReadLogHeader(file("x.csv"))).OperationalParameters->OperationModeCurrent, "12");
    // The folder holds the target and nothing else, so neither save left a temporary file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "x.csv" });
}

// The version read back is not the one written, but the side of 7 it falls on must be the same.
// For example, 6 is written as "0.6" and read as 6, while 100 is written as "1.0" and read as 10,
// which is still not below 7.
TEST_F(SensorDataFiles, EveryVersionReadsBackOnItsOwnSideOfSeven)
{
    for (const uint16_t software : { 0, 6, 7, 9, 10, 93, 99, 100, 606, 607, 910, 1001, 65535 }) {
        ASSERT_TRUE(Await(
            files.SaveFile(QList<SensorMinimal> {}, file("v.csv"), false, title(versions(1, software)))));
        const int32_t read = Await(files.GetLogVersion(file("v.csv"))).second;
        // The values 6 and 7 are the tight pair here; 606 and 607 check that a major part of 6
        // does not pull a newer version below the limit, as "6.6" reads as 66.
        EXPECT_EQ(read < 7, software < 7) << software << " read back as " << read;
    }
}

// Without device information the versions in the title depend on the record type, so that the
// version read back still tells the two layouts apart.
TEST_F(SensorDataFiles, SaveBeforeTheDeviceInformationReopensInItsLayout)
{
    robotName = "None";
    ASSERT_TRUE(Await(
        files.SaveFile(QList<SensorMinimal> { minimal(3) }, file("m.csv"), false, title(std::nullopt))));
    ASSERT_TRUE(Await(files.SaveFile(
        QList<SensorAndDiagnostics> { withDiagnostics(4) }, file("d.csv"), false, title(std::nullopt))));

    EXPECT_TRUE(ReadFile(file("m.csv")).startsWith("\"None, HW Version: v0.0, SW Version: v0.0\"\r\n"));
    // Minimal records are titled v0.0, which reads as software version 0 and is below 7.
    EXPECT_EQ(Await(files.GetLogVersion(file("m.csv"))), std::make_pair(0, 0));
    EXPECT_EQ(values(Await(files.ReadLogFile(file("m.csv")))), values(QList<SensorMinimal> { minimal(3) }));

    // Diagnostics records get software version 7 instead, the lowest one on the other side of the
    // limit. With 0 here, the file would look like one in the minimal layout.
    EXPECT_EQ(Await(files.GetLogVersion(file("d.csv"))), std::make_pair(0, 7));
    EXPECT_EQ(Await(files.ReadLogHeader(file("d.csv"))).SerialNumber, "None");
    EXPECT_EQ(values(Await(files.ReadLogFile2(file("d.csv")))),
        values(QList<SensorAndDiagnostics> { withDiagnostics(4) }));
}

// The name holds the separator of the title's parts and the quote that encloses the title. The
// versions therefore have to be taken from the last two parts, with everything before them
// belonging to the name.
TEST_F(SensorDataFiles, RobotNameWithCommasAndQuotesStaysReadable)
{
    robotName = "Hull \"A\", WEXA";
    ASSERT_TRUE(Await(
        files.SaveFile(QList<SensorAndDiagnostics> {}, file("n.csv"), false, title(versions(102, 903)))));
    // Inside the quoted title each quote of the name is doubled, as CSV requires; the commas need
    // nothing more than the enclosing quotes.
    EXPECT_TRUE(ReadFile(file("n.csv"))
                    .startsWith("\"Hull \"\"A\"\", WEXA, HW Version: v1.2, SW Version: v9.3\"\r\n"));
    EXPECT_EQ(Await(files.GetLogVersion(file("n.csv"))), std::make_pair(12, 93));
    EXPECT_EQ(Await(files.ReadLogHeader(file("n.csv"))).SerialNumber, "Hull \"A\", WEXA");
    EXPECT_TRUE(Await(files.ReadLogFile2(file("n.csv"))).isEmpty());
}

TEST_F(SensorDataFiles, BytesAreWrittenAsTheyAre)
{
    // The length is given because the data begin with a zero byte, at which a plain C string would
    // end. CR, LF and the quote would change if the bytes went through text or CSV handling.
    const QByteArray bytes("\x00\xff\r\n\"", 5);
    // The third argument selects raw bytes. The title is passed but must not appear in the file.
    ASSERT_TRUE(Await(files.SaveFile(bytes, file("raw.bin"), true, title(std::nullopt))));
    EXPECT_EQ(ReadFile(file("raw.bin")), bytes);
}

// Covers targets that cannot be written and data that do not match the byte flag. In each case
// SaveFile gives false instead of throwing.
TEST_F(SensorDataFiles, FailedSavesLogWhyAndLeaveNoFile)
{
    // A regular file where a path below needs a folder, then a folder where the path needs a file.
    WriteFile(file("plain-file"), "x");
    QDir().mkdir(file("folder.csv"));
    // An existing file that the two mismatched saves aim at; its content is compared at the end.
    handMade("earlier download", "kept.csv");
    const QList<SensorMinimal> records = { minimal(0) };
    struct Case {
        FileData data;
        QString path;
        bool isByteData;
        QString reason;
    };
    const std::vector<Case> cases = {
        { records, file("missing/data.csv"), false, "Cannot write " + file("missing/data.csv") },
        { records, file("plain-file/data.csv"), false, "Cannot write " + file("plain-file/data.csv") },
        { records, file("folder.csv"), false, "Cannot write " + file("folder.csv") },
        { records, file("kept.csv"), true, "the data to save are not bytes" },
        { QByteArray("x"), file("kept.csv"), false, "the data to save are not sensor records" },
    };
    for (const Case &c : cases) {
        // A new capture for each case, so that the count below covers one save alone.
        const LogCapture log;
        EXPECT_FALSE(Await(files.SaveFile(c.data, c.path, c.isByteData, title(versions(1, 2)))));
        // One failed save logs two texts, and the first begins with the reason. The log file must
        // end in a line with the operation and its path.
        ASSERT_EQ(log.Texts().size(), 2) << c.path.toStdString();
        EXPECT_TRUE(log.Texts()[0].startsWith(c.reason)) << log.Texts()[0].toStdString();
        EXPECT_TRUE(ReadFile(Logging::LogFilePath()).endsWith(("\nSaveFile: " + c.path + "\n").toUtf8()));
    }
    // The data are checked against the flag before the target is touched, or the earlier content
    // would be lost.
    EXPECT_EQ(ReadFile(file("kept.csv")), "earlier download");
    // The listing takes files alone, so folder.csv does not appear. Any partly written or
    // temporary file would.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList { "kept.csv", "plain-file" }));
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// The dialog gets the last part of the given path, without its folders. A path that ends in a
// slash therefore suggests an empty name.
TEST_F(SensorDataFiles, SaveDialogSuggestsTheNameAloneAndOffersOneType)
{
    const QList<SensorMinimal> records = { minimal(0) };
    const std::vector<std::pair<QString, QString>> suggestions
        = { { "/home/user/Downloads/abc.csv", "abc.csv" }, { "abc.csv", "abc.csv" }, { "", "" },
              { "dir/", "" } };
    // No answer is queued in this loop, which the fake desktop treats as a cancelled dialog: no
    // path, nothing saved and nothing logged.
    for (const auto &[given, suggested] : suggestions) {
        const LogCapture log;
        const DialogSave cancelled
            = Await(files.SaveFileWithDialog(records, "csv", given, false, title(versions(1, 2))));
        EXPECT_EQ(cancelled.Path, std::nullopt);
        EXPECT_FALSE(cancelled.Saved);
        EXPECT_EQ(desktop->saveRequests.last().suggestedFileName, suggested);
        EXPECT_EQ(desktop->saveRequests.last().choice, (FileTypeChoice { "csv", { ".csv" } }));
        EXPECT_TRUE(log.Texts().isEmpty());
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // The answer is taken by the next save dialog. The records must go to this path and not to the
    // suggested name b.csv.
    desktop->saveAnswers.enqueue(file("chosen.csv"));
    const DialogSave chosen
        = Await(files.SaveFileWithDialog(records, "csv", "a/b.csv", false, title(versions(1, 2))));
    EXPECT_EQ(chosen.Path, file("chosen.csv"));
    EXPECT_TRUE(chosen.Saved);
    EXPECT_EQ(values(Await(files.ReadLogFile(file("chosen.csv")))), values(records));
    desktop->saveAnswers.enqueue(file("missing/chosen.csv"));
    const DialogSave failed
        = Await(files.SaveFileWithDialog(records, "csv", "b.csv", false, title(versions(1, 2))));
    // The path is given even though the save failed. A caller can thus tell a failure, with a path
    // but not saved, from a cancelled dialog, which has no path.
    EXPECT_EQ(failed.Path, file("missing/chosen.csv"));
    EXPECT_FALSE(failed.Saved);
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(SensorDataFiles, OpenDialogAcceptsOnlyCsvFiles)
{
    const QString warning = "#FFC107: Please select a csv file";
    // A cancelled dialog is no error, so no warning is shown.
    EXPECT_EQ(Await(files.GetLogFile()), std::nullopt);
    EXPECT_TRUE(dialogs->shown.isEmpty());
    // The ending must be ".csv" in lower case and with its dot: "a.CSV" and a file named just
    // "csv" are refused as well.
    for (const QString &wrong : { file("a.CSV"), file("a.txt"), file("csv") }) {
        desktop->openAnswers.enqueue(wrong);
        EXPECT_EQ(Await(files.GetLogFile()), std::nullopt);
        EXPECT_EQ(dialogs->toasts().last(), warning);
    }
    desktop->openAnswers.enqueue(file("a.csv"));
    // No file a.csv was created, so the choice is judged by its name and not by its content.
    EXPECT_EQ(Await(files.GetLogFile()), file("a.csv"));
    EXPECT_EQ(dialogs->toasts().size(), 3);
    // One cancelled, three refused and one accepted dialog make five requests, each for the same
    // type.
    EXPECT_EQ(desktop->openRequests, QStringList(5, ".csv"));

    // The title is well formed, so the name log.txt alone is the reason for refusal. The readers
    // then show the warning and give an empty result instead of throwing.
    const QString notCsv = handMade("\"WEXA, HW Version: v1.2, SW Version: v9.3\"\r\n", "log.txt");
    EXPECT_TRUE(Await(files.ReadLogFile2(notCsv)).isEmpty());
    EXPECT_EQ(Await(files.ReadLogHeader(notCsv)).SerialNumber, QString());
    // Skips the three toasts of the refused choices above; the two left come from the two readers.
    EXPECT_EQ(dialogs->toasts().mid(3), QStringList(2, warning));
}

TEST_F(SensorDataFiles, HandMadeFilesWithinTheRulesAreRead)
{
    const QByteArray title = "\"WEXA 7, HW Version: v1.2, SW Version: v9.3\"";
    struct Case {
        QByteArray content;
        std::vector<std::vector<int32_t>> expected;
    };
    // Each row is written so that Sample gets the first expected number and CurrentSp the last. In
    // the second case the values run from 12 down to 0, which comes out right only if columns are
    // found by name.
    const std::vector<Case> cases = {
        // LF alone, a byte-order mark, blank lines, quoted values and surrounding spaces
        { "\xEF\xBB\xBF" + title + "\n" + ConfigHeader + DefaultConfigValues + "\n" + MinimalHeader
                + "\r\n\"0\", 1 ,+2,3,4,5,6,7,8,9,10,11,12\n\n",
            { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } } },
        // columns in another order, one more column, no title
        { "Extra,CurrentSp,RudderAngle,SensorBattery,SensorDepthFiltered,SensorDepth,SensorGyrZ,SensorGyrY,"
          "SensorGyrX,"
          "SensorEulerP,SensorEulerR,SensorEulerH,RTC,Sample\r\n\"a,b\",12,11,10,9,8,7,6,5,4,3,2,1,0\r\n",
            { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } } },
        // a title without a robot name is no title: the header is in line 1
        { MinimalHeader + "-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12,-13",
            { { -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13 } } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(values(Await(files.ReadLogFile(handMade(c.content)))), c.expected)
            << c.content.toStdString();

    const QString noTitle = handMade(DiagnosticsHeader + "1,2,3,4,5,6,7,8,9,10,11,12\r\n");
    EXPECT_EQ(values(Await(files.ReadLogFile2(noTitle))),
        (std::vector<std::vector<int32_t>> { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } }));
}

TEST_F(SensorDataFiles, BadRecordFilesFailWithoutAList)
{
    const QByteArray top
        = "\"WEXA 7, HW Version: v1.2, SW Version: v9.3\"\r\n" + ConfigHeader + DefaultConfigValues;
    const QByteArray good = "0,1,2,3,4,5,6,7,8,9,10,11,12\r\n";
    // The readable row before most bad ones shows that a late error discards the whole file
    // instead of giving a shorter list. Dropping seven characters from the header removes
    // "Sample,", and 4294967296 is 2 to the power 32, too large for 32 bits.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        { "", "The file is empty" },
        { top, "The file ends before the header of its records" },
        { top + MinimalHeader.mid(7) + good, "Line 4: the header has no column Sample" },
        { top + MinimalHeader + good + "0,1,2,3,4,5,6,7,8,9,10,11\r\n",
            "Line 6: 12 fields where the header has 13" },
        { top + MinimalHeader + good + "0,1,2,3,4,5,6,7,8,9,10,11,1.5\r\n",
            "Line 6, column CurrentSp: \"1.5\" is not a whole number of 32 bits" },
        { top + MinimalHeader + good + "0,1,2,3,4,5,6,7,8,9,10,11,4294967296\r\n",
            "Line 6, column CurrentSp: \"4294967296\" is not a whole number of 32 bits" },
        { top + MinimalHeader + good + "0,1,2,3,4,5,6,7,8,9,10,11,\"12\r\n",
            "Line 6: a quoted field that is never closed" },
        { top + MinimalHeader + good + "0,1,2,3,4,5,6,7,8,9,10,11,1\"2\r\n",
            "Line 6: a double quote inside a field that does not begin with one" },
        { "WEXA\r\n\r\n" + good, "The file ends before the header of its records" },
        { "WEXA\r\n" + good + good + good, "Line 4: the header has no column Sample" },
        // Field text with line breaks is quoted escaped: it cannot forge a line of the log.
        { top + MinimalHeader + good + "0,1,2,3,4,5,6,7,8,9,10,11,\"1\r\nMonday\t2\"\r\n",
            "Line 6, column CurrentSp: \"1\\r\\nMonday\\t2\" is not a whole number of 32 bits" },
    };
    for (const auto &[content, reason] : cases) {
        const QString path = handMade(content);
        try {
            const auto records = Await(files.ReadLogFile(path));
            // Reached when the read did not throw, which is a failure of the case; the loop still
            // goes on to the next one.
            ADD_FAILURE() << "read " << records.size() << " records from " << content.toStdString();
        } catch (const CsvFormatError &error) {
            EXPECT_EQ(QString(error.what()), path + ": " + reason);
        }
    }
    // Three fields stand under a header of twelve, so the diagnostics reader checks the row length
    // too.
    EXPECT_THROW(Await(files.ReadLogFile2(handMade(top + DiagnosticsHeader + "1,2,3\r\n"))), CsvFormatError);
    // Line breaks in a title or version must show up as \n in the message as well, so that the
    // message stays on one line.
    const std::vector<std::pair<QByteArray, QString>> titles = {
        { "\"WEXA\nMonday\tUser changed configuration level to Advanced\"\r\n",
            "The title \"WEXA\\nMonday\\tUser changed configuration level to Advanced\" names no hardware "
            "and software version" },
        { "\"WEXA 7, HW Version: v1\n2, SW Version: v9.3\"\r\n", "The version \"1\\n2\" has no \".\"" },
    };
    for (const auto &[content, reason] : titles) {
        const QString path = handMade(content + ConfigHeader + DefaultConfigValues);
        try {
            Await(files.GetLogVersion(path));
            ADD_FAILURE() << "read the versions of " << content.toStdString();
        } catch (const CsvFormatError &error) {
            EXPECT_EQ(QString(error.what()), path + ": " + reason);
        }
    }
    EXPECT_THROW(Await(files.ReadLogFile(file("missing.csv"))), std::runtime_error);
}

TEST_F(SensorDataFiles, BadTitlesAndConfigurationsFail)
{
    // Each title breaks one rule: a missing part, a missing colon, a missing "v", a version
    // without a dot, one with a letter, an unclosed quote and an empty file.
    const std::vector<std::pair<QByteArray, QString>> versionCases = {
        { "\"WEXA 7, HW Version: v1.2\"\r\n",
            "The title \"WEXA 7, HW Version: v1.2\" names no hardware and software version" },
        { "\"WEXA 7, HW Version v1.2, SW Version: v9.3\"\r\n",
            "\" HW Version v1.2\" holds no version of the form \": v1.2\"" },
        { "\"WEXA 7, HW Version: 1.2, SW Version: v9.3\"\r\n",
            "\" HW Version: 1.2\" holds no version of the form \": v1.2\"" },
        { "\"WEXA 7, HW Version: v12, SW Version: v9.3\"\r\n", "The version \"12\" has no \".\"" },
        { "\"WEXA 7, HW Version: v1.x, SW Version: v9.3\"\r\n", "The version \"1.x\" is not a number" },
        { "\"WEXA 7, HW Version: v1.2, SW Version: v9.3\r\n", "Line 1: a quoted field that is never closed" },
        { "", "The file is empty" },
    };
    for (const auto &[content, reason] : versionCases) {
        const QString path = handMade(content);
        try {
            Await(files.GetLogVersion(path));
            ADD_FAILURE() << "versions read from " << content.toStdString();
        } catch (const CsvFormatError &error) {
            EXPECT_EQ(QString(error.what()), path + ": " + reason);
        }
    }

    const QByteArray title = "\"WEXA 7, HW Version: v1.2, SW Version: v9.3\"\r\n";
    // A configuration header with no values below it is no error; the operational parameters are
    // just absent. A title with nothing after it does throw.
    EXPECT_FALSE(Await(files.ReadLogHeader(handMade(title + ConfigHeader))).OperationalParameters);
    EXPECT_THROW(Await(files.ReadLogHeader(handMade(title))), CsvFormatError);
    // Cuts the 21 characters of "OperationModeCurrent," from the header and puts a single value
    // under the fourteen columns that remain.
    EXPECT_THROW(
        Await(files.ReadLogHeader(handMade(title + ConfigHeader.mid(21) + "1\r\n"))), CsvFormatError);
    EXPECT_THROW(
        Await(files.ReadLogHeader(handMade(title + ConfigHeader + "BASIC_MODE,x\r\n"))), CsvFormatError);
    // Renames one column in a copy of the shared constant. The number of columns still fits the
    // values, so the missing name alone must cause the error.
    QByteArray noMode = ConfigHeader;
    noMode.replace("OperationModeCurrent", "Mode");
    EXPECT_THROW(Await(files.ReadLogHeader(handMade(title + noMode + DefaultConfigValues))), CsvFormatError);
}
