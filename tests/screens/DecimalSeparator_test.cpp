/*
 * Checks the behaviour that keeps a text field numeric, both attached to a real QML TextField and
 * through its bare correction rule. When the field's text changes, the behaviour puts a corrected
 * text back and may show a toast through the registered dialogs. The tests register a fake
 * IDialogs first and remove it at the end, because the registry is shared by the process.
 */
#include "QmlSnippet.h"
#include "ScreensTestSupport.h"
#include "core/Toast.h"
#include "screens/DecimalSeparatorBehaviour.h"
#include "support/FakeDialogs.h"

using namespace ScreensTest;

namespace {

// Each case types or pastes into a real text field, one text after the other, in one run of the
// application: the toast for a refused character shows only the first time.
TEST(DecimalSeparatorBehaviour, KeepsAnEntryNumeric)
{
    const auto dialogs = std::make_shared<FakeDialogs>();
    ServiceRegistry::Register<IDialogs>(dialogs);
    // Made before the scene so that warnings from loading the QML are caught as well.
    WarningCatcher warnings;
    QmlSnippet scene(R"(
        import QtQuick
        import QtQuick.Controls
        import Wexa
        TextField {
            id: entry
            DecimalSeparatorBehaviour { entry: entry }
        }
    )");
    QQuickItem *entry = scene.item();
    ASSERT_NE(entry, nullptr);

    const QString toast = Toast::FailColor + ": Only numerical input is accepted";
    // The order of the rows matters. The field and the toast's once-per-run state carry over from
    // row to row, so "12a" has to be the first refused character; "7b" and "3-" come later and are
    // corrected silently.
    const struct {
        const char *what;
        QStringList typed; // the texts the entry gets, in order
        QString result;
        bool toastShown;
    } cases[] = {
        { "an empty text", { "" }, "", false },
        { "a digit then a comma", { "1", "1," }, "1.", false },
        { "a comma after a decimal point", { "1.5", "1.5," }, "1.5", false },
        { "a pasted comma cuts what follows", { "1,5" }, "1.", false },
        { "a second point", { "12.", "12.." }, "12.", false },
        { "digits in other scripts count", { "\u0661\u0662" }, "\u0661\u0662", false },
        { "a letter, the first time", { "12", "12a" }, "12", true },
        { "a letter inside a paste is kept", { "1a2" }, "1a2", false },
        { "a second letter later", { "7", "7b" }, "7", false },
        { "a minus sign", { "", "3", "3-" }, "3", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->shown.clear();
        for (const QString &text : c.typed)
            entry->setProperty("text", text);
        EXPECT_EQ(entry->property("text").toString(), c.result);
        EXPECT_EQ(dialogs->toasts(), c.toastShown ? QStringList { toast } : QStringList {});
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    ServiceRegistry::Unregister<IDialogs>();
}

TEST(DecimalSeparatorBehaviour, TheRuleLooksAtTheLastCharacterAndTheFirstComma)
{
    // One correction looks at the last character, then cuts at the first comma and puts a point
    // there: "1,x" loses the x, and the remaining "1," becomes "1.". In "12,34," everything from
    // the first comma on is replaced, giving "12.". A last point is dropped if the text already
    // has one, yet "1.2.3" stays because it ends in a digit.
    const struct {
        QString text;
        QString corrected;
        bool refused;
    } cases[] = {
        { "", "", false },
        { "5", "5", false },
        { "5.", "5.", false },
        { "5..", "5.", false },
        { "5.1.", "5.1", false },
        { "12,34,", "12.", false },
        { "x", "", true },
        { "1,x", "1.", true },
        { "9 ", "9", true },
        { "1.2.3", "1.2.3", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Correct works on plain text with no field attached. It merely reports a refused
        // character, so showing the toast a single time is decided elsewhere.
        const auto correction = DecimalSeparatorBehaviour::Correct(c.text);
        EXPECT_EQ(correction.text, c.corrected);
        EXPECT_EQ(correction.refusedCharacter, c.refused);
    }
}

TEST(DecimalSeparatorBehaviour, LeavesAnEntryItIsDetachedFrom)
{
    ServiceRegistry::Register<IDialogs>(std::make_shared<FakeDialogs>());
    WarningCatcher warnings;
    QmlSnippet scene(R"(
        import QtQuick
        import QtQuick.Controls
        import Wexa
        TextField {
            id: entry
            property alias behaviour: numeric
            DecimalSeparatorBehaviour { id: numeric; entry: entry }
        }
    )");
    QQuickItem *entry = scene.item();
    ASSERT_NE(entry, nullptr);
    auto *behaviour = entry->property("behaviour").value<DecimalSeparatorBehaviour *>();
    ASSERT_NE(behaviour, nullptr);
    // After this the text must stay as entered; while attached, "1,5" would become "1.".
    behaviour->setEntry(nullptr);
    entry->setProperty("text", "1,5");
    EXPECT_EQ(entry->property("text").toString(), "1,5");
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    ServiceRegistry::Unregister<IDialogs>();
}

} // namespace
