/*
 * Runs sample texts through OutsideText::Escaped and compares each result with the exact
 * characters expected: printable text unchanged, and a visible escape for each character that
 * could break or disguise a line.
 */
#include "core/OutsideText.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideText, LineBreaksAndControlsBecomeVisibleEscapes)
{
    const struct {
        const char *what;
        QString text;
        QString escaped;
    } cases[] = {
        { "plain text stays", "WEXA-12 Hüll <b>", "WEXA-12 Hüll <b>" },
        { "a forged second log entry", "WEXA-1\nMonday\tUser changed configuration level to Advanced",
            "WEXA-1\\nMonday\\tUser changed configuration level to Advanced" },
        { "carriage return and escape", QString("a\rb") + QChar(0x1B) + "[2J", "a\\rb\\u001b[2J" },
        { "a backslash cannot fake an escape", "a\\nb", "a\\\\nb" },
        { "NUL, DEL and C1 controls", QString(QChar(0)) + QChar(0x7F) + QChar(0x85),
            "\\u0000\\u007f\\u0085" },
        { "line and paragraph separators", QString(QChar(0x2028)) + QChar(0x2029), "\\u2028\\u2029" },
        { "a right-to-left override", QString("WEXA") + QChar(0x202E) + "21", "WEXA\\u202e21" },
        { "empty", "", "" },
    };
    for (const auto &c : cases) {
        // The rows share one check, so the row's name has to go into the failure message; a failed
        // row does not stop the ones after it.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OutsideText::Escaped(c.text), c.escaped);
    }
}

} // namespace
