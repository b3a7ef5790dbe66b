/*
 * Tests the view model behind the connection strip and the converter that negates booleans. The
 * strip takes its first text and colour from the static GlobalValues when it is constructed, so
 * its tests set those values first and build the object afterwards. Later changes go through
 * setters, and signal spies record which property names are announced and in what order. The
 * converter is called both from C++ and from script, where a refusal takes a different form.
 */
#include "ScreensFixtures.h"
#include "screens/ConnectionNotifierViewModel.h"
#include "screens/InverseBoolConverter.h"
#include "screens/SharedObjects.h"
#include "screens/Themes.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A shared theme and link state as the application object leaves them.
class SharedState : public testing::Test {
protected:
    // Runs before each test of the fixture, so a device name or link state set by one test does
    // not reach the next.
    void SetUp() override
    {
        GlobalValues::CurrentTheme = &theme;
        GlobalValues::ConnectedDeviceName = QString();
        GlobalValues::IsConnected = false;
    }
    // The global pointer refers to a member of this fixture, so it is cleared before that member
    // is destroyed.
    void TearDown() override { GlobalValues::CurrentTheme = nullptr; }

    DarkBackgroundTheme theme;
};

using ConnectionStrip = SharedState;

// Lists the property names from the recorded PropertyChanged signals in the order they were sent;
// the name is the second signal argument.
QStringList names(const QSignalSpy &changes)
{
    QStringList list;
    for (const QList<QVariant> &change : changes)
        list << change[1].toString();
    return list;
}

TEST_F(ConnectionStrip, StartsFromTheLinkStateAndTheTheme)
{
    const ConnectionNotifierViewModel disconnected;
    EXPECT_EQ(disconnected.ConnectionString(), "Connected To: None");
    EXPECT_EQ(disconnected.IndicatorColor(), theme.FailColor());

    GlobalValues::ConnectedDeviceName = "WEXA-0042";
    GlobalValues::IsConnected = true;
    // A second object is built because the values are picked up at construction. With no name
    // stored, the first one showed "None".
    const ConnectionNotifierViewModel connected;
    EXPECT_EQ(connected.ConnectionString(), "Connected To: WEXA-0042");
    EXPECT_EQ(connected.IndicatorColor(), theme.SuccessColor());
}

TEST_F(ConnectionStrip, ANewNameAnnouncesTheNameThenTheText)
{
    ConnectionNotifierViewModel strip;
    QSignalSpy changes(&strip, &BaseViewModel::PropertyChanged);
    QSignalSpy textChanges(&strip, &ConnectionNotifierViewModel::ConnectionStringChanged);

    strip.SetConnectedDeviceName("WEXA-7");
    EXPECT_EQ(strip.ConnectionString(), "Connected To: WEXA-7");
    // The name is announced before the text derived from it, and one change of name sends the
    // text's own signal once.
    EXPECT_EQ(names(changes), QStringList({ "ConnectedDeviceName", "ConnectionString" }));
    EXPECT_EQ(textChanges.size(), 1);

    // A null name set later leaves the part after the colon empty; "None" appears only in the
    // starting text checked above.
    strip.SetConnectedDeviceName(QString());
    EXPECT_EQ(strip.ConnectionString(), "Connected To: ");
}

TEST_F(ConnectionStrip, TheClosedPortColourIsTheSameInEveryTheme)
{
    ConnectionNotifierViewModel strip;
    IConnectionNotifier &notifier = strip;
    notifier.SetIndicatorColor("#EF7070");
    EXPECT_EQ(strip.IndicatorColor(), QColor("#EF7070"));
    // This holds because the fixture uses the dark theme. The fail colour of DefaultTheme is
    // #EF7070 itself, so with that theme the two would be equal.
    EXPECT_NE(strip.IndicatorColor(), theme.FailColor());
}

TEST_F(ConnectionStrip, StoringTheSameValueNotifiesAgain)
{
    ConnectionNotifierViewModel strip;
    QSignalSpy changes(&strip, &BaseViewModel::PropertyChanged);
    QSignalSpy colourChanges(&strip, &ConnectionNotifierViewModel::IndicatorColorChanged);
    // Writing back the current value still sends both signals each time, so two writes give two of
    // each. A check for equality in the setter would break this.
    strip.setIndicatorColor(strip.IndicatorColor());
    strip.setIndicatorColor(strip.IndicatorColor());
    EXPECT_EQ(names(changes), QStringList({ "IndicatorColor", "IndicatorColor" }));
    EXPECT_EQ(colourChanges.size(), 2);
}

TEST(InverseBoolConverter, NegatesBooleansAndRefusesAnythingElse)
{
    InverseBoolConverter converter;
    EXPECT_EQ(converter.Convert(true), QVariant(false));
    EXPECT_EQ(converter.Convert(false), QVariant(true));
    EXPECT_EQ(converter.ConvertBack(true), QVariant(false));
    // Nothing is converted to a boolean first: an invalid variant, the number 1 and the text
    // "true" are all refused.
    EXPECT_THROW(InverseBoolConverter::Negate(QVariant()), std::invalid_argument);
    EXPECT_THROW(InverseBoolConverter::Negate(QVariant(1)), std::invalid_argument);
    EXPECT_THROW(InverseBoolConverter::Negate(QVariant(QStringLiteral("true"))), std::invalid_argument);
}

TEST(InverseBoolConverter, RaisesATypeErrorInScript)
{
    QJSEngine engine;
    // The converter has no parent, so the script engine takes ownership and deletes it. Being a
    // property of the global object keeps it from being garbage collected.
    engine.globalObject().setProperty("converter", engine.newQObject(new InverseBoolConverter));
    // An error object counts as true in JavaScript, so this also fails if the call raises an
    // error.
    EXPECT_FALSE(engine.evaluate("converter.Convert(true)").toBool());
    const QJSValue failure = engine.evaluate("converter.Convert('yes')");
    EXPECT_TRUE(failure.isError());
    EXPECT_EQ(failure.errorType(), QJSValue::TypeError);
}

} // namespace
