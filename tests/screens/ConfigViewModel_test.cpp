/*
 * Checks how an operating configuration is shown, edited and validated. OperatingConfigView
 * converts between the user's unit and the integers of a shared record, and ConfigViewModel holds
 * an old and a new view, checks the new record against its limits and maps mode names. Edits
 * through a view land in its record, and CheckNewConfig reads them there. Views take their unit
 * when they are built, so a test sets the depth unit before it makes the model. The last test
 * covers who owns the shared model and when it is deleted.
 */
#include "ScreensFixtures.h"
#include "screens/ConfigViewModel.h"
#include "screens/OperatingConfigView.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"

#include <QLocale>
#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <limits>

using namespace ScreensTest;

namespace {

using Record = Payloads::Read::OperatingConfig;
using Unit = OperatingConfigView::LengthUnit;

// Every test sets the depth unit it needs on the process's settings and puts it back.
class ConfigViewModelTest : public ServicesFixture<> {
protected:
    ConfigViewModelTest() { GlobalValues::Settings = &SettingsViewModel::Instance(); }
    // The settings belong to the whole process, so a unit left behind would change the results of
    // later tests.
    ~ConfigViewModelTest() override { GlobalValues::Settings->setDepthUnit(unitBefore); }

    static void useUnit(const QString &unit) { GlobalValues::Settings->setDepthUnit(unit); }

    // Member initialisers run before the constructor body, so this reads the instance directly
    // instead of through GlobalValues::Settings, which the body has yet to set.
    const QString unitBefore = SettingsViewModel::Instance().DepthUnit();
};

// The comparison is case-sensitive: "M" isn't recognised as such and reaches metres through the
// fallback, just like "km", an empty text and a null one.
TEST(LengthUnit, TheFourTextsPickTheirUnitAndEveryOtherTextMetres)
{
    const std::pair<QString, Unit> cases[] = {
        { "m", Unit::METERS },
        { "cm", Unit::CENTIMETERS },
        { "ft", Unit::FEET },
        { "inch", Unit::INCHES },
        { "km", Unit::METERS },
        { "M", Unit::METERS },
        { "", Unit::METERS },
        { QString(), Unit::METERS },
    };
    for (const auto &[text, unit] : cases)
        EXPECT_EQ(OperatingConfigView::LengthUnitFromText(text), unit) << text.toStdString();
}

// Writes value through the view in unit and reads what the record then holds.
struct WriteCase {
    const char *unit;
    std::function<void(OperatingConfigView &)> write;
    // The 64-bit result holds both the unsigned 32-bit fields and the signed angles without
    // changing their value, so one expected column serves them all.
    std::function<int64_t(const Record &)> stored;
    int64_t expected;
    const char *what;
};

TEST(OperatingConfigViewNumbers, WrittenValuesReachTheRecordByTheNumberRules)
{
    // Lengths are stored in centimetres, with a factor of 100 for metres, 30.48 for feet and 2.54
    // for inches; times and angles are stored in thousandths. Most values round with ties to even,
    // while roll drops its fraction. A negative entry in an unsigned field keeps its low 32 bits:
    // -1 s becomes -1000 and is stored as 4294966296. Too large a signed angle gives the 32-bit
    // minimum: 3.0e6 degrees would need 3000000000, above 2147483647.
    const WriteCase cases[] = {
        { "ft", [](auto &v) { v.setUpperDepth(4.92F); }, [](auto &r) { return r.UpperDepth; }, 150,
            "4.92 ft is 149.96 cm" },
        { "m", [](auto &v) { v.setUpperDepth(0.125F); }, [](auto &r) { return r.UpperDepth; }, 12,
            "12.5 ties to even" },
        { "m", [](auto &v) { v.setUpperDepth(0.135F); }, [](auto &r) { return r.UpperDepth; }, 14,
            "13.5 ties to even" },
        { "inch", [](auto &v) { v.setSetpointDelta(0.125F); }, [](auto &r) { return r.SetpointDelta; }, 0,
            "0.3175 cm" },
        { "cm", [](auto &v) { v.setLowerDepth(1500.5F); }, [](auto &r) { return r.LowerDepth; }, 1500,
            "centimetres use no factor" },
        { "m", [](auto &v) { v.setTimeout(12.5F); }, [](auto &r) { return r.Timeout; }, 12500, "seconds" },
        { "m", [](auto &v) { v.setMaxRoll(25.9F); }, [](auto &r) { return r.MaxRoll; }, 25,
            "roll truncates" },
        { "m", [](auto &v) { v.setRudderSpeed(3000.5F); }, [](auto &r) { return r.RudderSpeed; }, 3000,
            "tie down to even" },
        { "m", [](auto &v) { v.setRudderSpeed(2999.5F); }, [](auto &r) { return r.RudderSpeed; }, 3000,
            "tie up to even" },
        { "m", [](auto &v) { v.setTimeout(-1.0F); }, [](auto &r) { return r.Timeout; },
            (int64_t { 1 } << 32) - 1000, "low 32 bits of -1000" },
        { "m", [](auto &v) { v.setRudderWindow(-0.001F); }, [](auto &r) { return r.RudderWindow; },
            (int64_t { 1 } << 32) - 1, "low 32 bits of -1" },
        { "m", [](auto &v) { v.setMaxDownRudderAngle(-7.5F); }, [](auto &r) { return r.MaxDownRudderAngle; },
            -7500, "signed angle" },
        { "m", [](auto &v) { v.setMaxUpRudderAngle(3.0e6F); }, [](auto &r) { return r.MaxUpRudderAngle; },
            std::numeric_limits<int32_t>::min(), "beyond 32 bits" },
        { "m", [](auto &v) { v.setRudderWindow(1.0e30F); }, [](auto &r) { return r.RudderWindow; },
            std::numeric_limits<uint32_t>::max(), "beyond 64 bits fails every limit, never wraps to 0" },
        { "m", [](auto &v) { v.setSetpointDelta(std::numeric_limits<float>::quiet_NaN()); },
            [](auto &r) { return r.SetpointDelta; }, std::numeric_limits<uint32_t>::max(), "no number" },
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new view per case starts from a default record, so no case sees what an earlier one
        // wrote.
        OperatingConfigView view(QString::fromLatin1(c.unit));
        c.write(view);
        EXPECT_EQ(c.stored(*view.OptConfig()), c.expected);
    }
}

TEST(OperatingConfigViewNumbers, FieldsReadInTheViewsUnit)
{
    auto record = std::make_shared<Record>();
    record->UpperDepth = 150;
    record->LowerDepth = 20;
    record->Timeout = 10500;
    // Reading divides by 1000 in whole numbers before the value becomes a float: 12500 gives 12,
    // -12500 gives -12 and the timeout of 10500 gives 10. A fraction that was written is therefore
    // kept in the record but isn't shown.
    record->RudderWindow = 12500;
    record->MaxDownRudderAngle = 12500;
    record->MaxUpRudderAngle = -12500;

    const OperatingConfigView feet(record, "ft");
    // The exact comparison repeats the expected float division; the next one checks the same value
    // against an independent decimal figure.
    EXPECT_EQ(feet.UpperDepth(), 150.0F / 30.48F);
    EXPECT_NEAR(feet.UpperDepth(), 4.92126, 1e-5);
    const OperatingConfigView metres(record, "m");
    EXPECT_EQ(metres.LowerDepth(), 0.2F);
    EXPECT_EQ(metres.Timeout(), 10.0F);
    EXPECT_EQ(metres.RudderWindow(), 12.0F);
    EXPECT_EQ(metres.MaxDownRudderAngle(), 12.0F) << "whole thousandths, not 12.5";
    EXPECT_EQ(metres.MaxUpRudderAngle(), -12.0F) << "toward zero";
    const OperatingConfigView centimetres(record, "cm");
    EXPECT_EQ(centimetres.UpperDepth(), 150.0F);
}

TEST(OperatingConfigViewRecord, TheRecordIsSharedAndANewOneIsAnnounced)
{
    auto record = std::make_shared<Record>();
    OperatingConfigView view(record, "m");
    // 2 m becomes 200 cm in the record that the test still holds, so the view works on the
    // caller's object and not on a copy.
    view.setUpperDepth(2.0F);
    EXPECT_EQ(record->UpperDepth, 200U) << "the holder sees the change";

    QSignalSpy valuesChanged(&view, &OperatingConfigView::OptConfigChanged);
    // This spy also watches the setLowerDepth call below. Its single entry at the end shows that
    // writing a value raised no PropertyChanged either.
    QSignalSpy names(&view, &BaseViewModel::PropertyChanged);
    view.setLowerDepth(20.0F);
    EXPECT_EQ(valuesChanged.size(), 0) << "values raise nothing";
    view.setOptConfig(std::make_shared<Record>());
    EXPECT_EQ(valuesChanged.size(), 1);
    ASSERT_EQ(names.size(), 1);
    // The second argument of the signal carries the property's name.
    EXPECT_EQ(names[0][1].toString(), "OptConfig");
}

TEST(OperatingConfigViewRecord, NoRecordBuildsNoView)
{
    try {
        const OperatingConfigView view(nullptr, "m");
        // Reached if the constructor accepts the null record. Any exception other than NullConfig
        // isn't caught here and fails the test as well.
        FAIL() << "a view was built";
    } catch (const NullConfig &error) {
        EXPECT_STREQ(error.what(), "config was null");
    }
}

TEST(OperatingConfigViewText, TenLinesInTheUsersNumberFormatWithTheUnitsMemberName)
{
    // A default-constructed QLocale takes the current default, which makes it the value to
    // restore.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const OperatingConfigView view("ft");
    const QString text = view.ToString();
    // Restored before the first ASSERT, which would leave the test early and keep the German
    // format for later tests.
    QLocale::setDefault(before);

    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_EQ(lines[0], "\t\t\t\tRudder speed:\t\t3000");
    // The defaults are stored in centimetres and converted for display: 100 / 30.48 gives 3,28,
    // and likewise 20 gives 0,66, 150 gives 4,92 and 2000 gives 65,62. The unit is printed as its
    // enum name, not as the "ft" the view was built with.
    EXPECT_EQ(lines[1], "\t\t\t\tMax robot speed:\t\t3,28 FEET/s");
    EXPECT_EQ(lines[2], "\t\t\t\tMax roll:\t\t25,00 deg");
    EXPECT_EQ(lines[3], "\t\t\t\tRudder Window:\t\t12,00 deg");
    EXPECT_EQ(lines[4], "\t\t\t\tSetpoint delta:\t\t0,66 FEET/s");
    EXPECT_EQ(lines[5], "\t\t\t\tUpper depth:\t\t4,92 FEET");
    EXPECT_EQ(lines[6], "\t\t\t\tLower depth:\t\t65,62 FEET");
    EXPECT_EQ(lines[7], "\t\t\t\tTimeout:\t\t10,00 s");
    EXPECT_EQ(lines[8], "\t\t\t\tMax down rudder angle:\t\t15,00 deg");
    EXPECT_EQ(lines[9], "\t\t\t\tMax up rudder angle:\t\t12,00 deg");
}

TEST_F(ConfigViewModelTest, CheckNewConfigReportsFailingIndicesAsTheyCome)
{
    useUnit("cm");
    struct Case {
        std::function<void(Record &)> edit;
        QList<int32_t> expected;
        const char *what;
    };
    // The result lists indices in the order the checks fail, and duplicates stay in. With an upper
    // depth of 3001 and a lower one of 100, the wrong order reports 0 and 1, then the depth limit
    // reports 0 again. Timeout 4294966296 is what an entry of -1 s is stored as, and it fails as
    // far too large. The last row sets the later field first to show that the result doesn't
    // follow the order of the edits.
    const Case cases[] = {
        { [](Record &) {}, {}, "defaults pass" },
        { [](Record &r) { r.UpperDepth = 2000, r.LowerDepth = 1500; }, { 0, 1 }, "upper below lower" },
        { [](Record &r) { r.UpperDepth = 1500, r.LowerDepth = 1500; }, {}, "equal depths pass" },
        { [](Record &r) { r.UpperDepth = 3001, r.LowerDepth = 100; }, { 0, 1, 0 }, "order and limit" },
        { [](Record &r) { r.RudderWindow = 0, r.MaxRoll = 90; }, {}, "both ends inclusive" },
        { [](Record &r) { r.MaxRoll = 9; }, { 4 }, "below the low limit" },
        { [](Record &r) { r.Timeout = 4294966296U; }, { 7 }, "a negative entry" },
        { [](Record &r) { r.MaxDownRudderAngle = -6000; }, { 8 }, "angles compare signed" },
        { [](Record &r) { r.MaxUpRudderAngle = 15001, r.RudderSpeed = 999; }, { 2, 9 }, "in index order" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConfigViewModel model;
        // The edit goes straight into the shared record in stored units, past the view's
        // conversion.
        c.edit(*model.NewOptConfig()->OptConfig());
        EXPECT_EQ(model.CheckNewConfig(), c.expected);
    }
}

TEST_F(ConfigViewModelTest, TheWrittenNegativeTimeoutFailsIndexSeven)
{
    useUnit("m");
    ConfigViewModel model;
    // Joins the two halves tested above: the view stores -1 s as 4294966296 and the limit check
    // then rejects it. Wrapping to a small value instead would let the entry pass.
    model.NewOptConfig()->setTimeout(-1.0F);
    EXPECT_EQ(model.CheckNewConfig(), QList<int32_t>({ 7 }));
}

TEST_F(ConfigViewModelTest, TwoSeparateDefaultViewsInTheCurrentUnitAndTheModeNames)
{
    useUnit("inch");
    ConfigViewModel model;
    // Two records are needed, since with a shared one an edit would change the old configuration
    // too.
    EXPECT_NE(model.OldOptConfig()->OptConfig(), model.NewOptConfig()->OptConfig());
    EXPECT_EQ(model.OldOptConfig()->Unit(), Unit::INCHES);
    EXPECT_EQ(model.ListOfModes(),
        QStringList({ "Startup", "Semi-Autonomous Mode", "Autonomous Mode", "Download Mode" }));

    // Changing the setting afterwards must not touch existing views, or the numbers already
    // entered in them would change their meaning.
    useUnit("ft");
    EXPECT_EQ(model.NewOptConfig()->Unit(), Unit::INCHES) << "a view keeps the unit it was built with";
}

TEST_F(ConfigViewModelTest, SelectedItemWritesTheModeIntoTheEditedRecordOnly)
{
    ConfigViewModel model;
    QSignalSpy names(&model, &BaseViewModel::PropertyChanged);
    model.setSelectedItem("Download Mode");
    EXPECT_EQ(model.NewOptConfig()->OptConfig()->OperationModeCurrent, OperatingMode::DOWNLOAD_MODE);
    EXPECT_EQ(model.OldOptConfig()->OptConfig()->OperationModeCurrent, OperatingMode::BASIC_MODE);
    // An unknown name does not leave the previous mode in place: Download Mode is replaced by
    // STARTUP.
    model.setSelectedItem("Manual");
    EXPECT_EQ(model.NewOptConfig()->OptConfig()->OperationModeCurrent, OperatingMode::STARTUP);
    EXPECT_THROW(model.setSelectedItem(QString()), std::invalid_argument);
    // The third announcement belongs to the null text, whose lookup throws. The new selection has
    // therefore already been announced when the exception reaches the caller.
    EXPECT_EQ(names.size(), 3) << "stored and announced before the mode is looked up";
}

TEST_F(ConfigViewModelTest, ModeNamesBothWays)
{
    EXPECT_EQ(ConfigViewModel::GetStringFromOperationMode(OperatingMode::BILGE_KEEL_MODE), "Autonomous Mode");
    // This mode has no display name and gives a null string. Passing that string back would throw,
    // so a caller has to check for null before converting again.
    EXPECT_TRUE(ConfigViewModel::GetStringFromOperationMode(OperatingMode::MANUAL_MODE).isNull());
    EXPECT_EQ(ConfigViewModel::GetOperationModeFromString("Semi-Autonomous Mode"), OperatingMode::BASIC_MODE);
    EXPECT_EQ(ConfigViewModel::GetOperationModeFromString("Manual"), OperatingMode::STARTUP);
    EXPECT_THROW(ConfigViewModel::GetOperationModeFromString(QString()), std::invalid_argument);
}

TEST_F(ConfigViewModelTest, ListOfFieldsFollowsTheDepthUnitAtEachCall)
{
    useUnit("inch");
    const auto fields = ConfigViewModel::GetListOfFields();
    QStringList labels, properties;
    for (const auto &field : fields)
        labels << field.Label, properties << field.Property;
    EXPECT_EQ(labels,
        QStringList({ "Upper Depth [inch]", "Lower Depth [inch]", "Rudder Speed", "Max Robot Speed [inch/s]",
            "Max Roll [deg]", "Rudder Window [deg]", "Setpoint Delta [inch/cycle]", "Timeout [s]",
            "Max Down Rudder Angle [deg]", "Max Up Rudder Angle [deg]" }));
    // The order matters beyond display: CheckNewConfig reports failures by these positions, for
    // instance 0 for UpperDepth, 4 for MaxRoll and 7 for Timeout. Moving a row here without its
    // check would mark the wrong field.
    EXPECT_EQ(properties,
        QStringList({ "UpperDepth", "LowerDepth", "RudderSpeed", "MaxRobotSpeed", "MaxRoll", "RudderWindow",
            "SetpointDelta", "Timeout", "MaxDownRudderAngle", "MaxUpRudderAngle" }));
    // indexOfProperty gives -1 for an unknown name, so a misspelt property is caught here rather
    // than as an empty field on the screen.
    for (const auto &field : fields)
        EXPECT_GE(OperatingConfigView::staticMetaObject.indexOfProperty(field.Property.toUtf8()), 0)
            << "each row names a property QML can bind";

    // Labels are built anew per call, so a list fetched before a change of unit keeps its old
    // labels.
    useUnit("ft");
    EXPECT_EQ(ConfigViewModel::GetListOfFields()[0].Label, "Upper Depth [ft]");
}

TEST_F(ConfigViewModelTest, TheSharedModelIsReplacedAndTheFormerDeletedFromTheEventLoop)
{
    GlobalValues::KeepConfig(std::make_unique<ConfigViewModel>());
    // A QPointer turns null when its object is deleted, which lets the test observe the deletion
    // without touching freed memory.
    QPointer<ConfigViewModel> first = GlobalValues::Config;
    GlobalValues::KeepConfig(std::make_unique<ConfigViewModel>());
    EXPECT_NE(GlobalValues::Config, first.data());
    EXPECT_FALSE(first.isNull()) << "bindings let go of it first";
    // Delivers the pending deferred deletions directly, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    QPointer<ConfigViewModel> second = GlobalValues::Config;
    // Passing null deletes the model at once: no deferred deletion is delivered before the next
    // check.
    GlobalValues::KeepConfig(nullptr);
    EXPECT_TRUE(second.isNull());
}

} // namespace
