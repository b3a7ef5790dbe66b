/*
 * Checks which theme class a name leads to and which fonts and colours the themes answer. Most
 * values are compared with literals, while the last test walks the properties declared by Theme
 * through Qt's meta-object, so a property added there is compared without a change to the test.
 */
#include "screens/SettingsViewModel.h"
#include "screens/Themes.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

TEST(Themes, AreFoundByTheirExactName)
{
    struct Case {
        QString name;
        const std::type_info *expected; // the theme class, or none
    };
    // The misses differ from a real name by case, a missing space or a leading blank. An empty and
    // a null string find no theme either.
    const Case cases[] = {
        { "Default", &typeid(DefaultTheme) },
        { "Dark", &typeid(DarkBackgroundTheme) },
        { "High Contrast", &typeid(HighContrastTheme) },
        { "default", nullptr },
        { "DARK", nullptr },
        { "High contrast", nullptr },
        { "HighContrast", nullptr },
        { " Dark", nullptr },
        { "", nullptr },
        { QString(), nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::unique_ptr<Theme> theme = SettingsViewModel::GetThemeFromString(c.name);
        if (!c.expected) {
            EXPECT_EQ(theme, nullptr);
            continue;
        }
        ASSERT_NE(theme, nullptr);
        // typeid on a reference to a polymorphic object gives the class really created, such as
        // DarkBackgroundTheme for "Dark", and not the declared type Theme.
        const Theme &found = *theme;
        EXPECT_EQ(typeid(found), *c.expected);
    }
}

TEST(Themes, EachReadGivesAFreshEqualOpaqueColour)
{
    const DarkBackgroundTheme theme;
    EXPECT_EQ(theme.BackgroundColor(), theme.BackgroundColor());
    EXPECT_EQ(theme.BackgroundColor(), QColor("#999999"));
    // The colour is written without an alpha part, which QColor takes as fully opaque.
    EXPECT_EQ(theme.BackgroundColor().alpha(), 255);
}

TEST(Themes, AnswerTheirFontsAndColours)
{
    const DefaultTheme light;
    EXPECT_EQ(light.FontAttribute(), Theme::FontAttributes::None);
    EXPECT_EQ(light.FontSize(), 18);
    EXPECT_FALSE(light.Bold());
    EXPECT_EQ(light.GradColorEn(), QColor("#65D8AB"));
    EXPECT_EQ(light.GradColorTo(), QColor("#4DAAD7"));
    EXPECT_EQ(light.GradColorTre(), QColor("#05394A"));
    EXPECT_EQ(light.FailColor(), QColor("#EF7070"));
    EXPECT_EQ(light.GreyColor(), QColor("#E2E2E2"));

    const HighContrastTheme contrast;
    EXPECT_TRUE(contrast.Bold());
    EXPECT_FALSE(contrast.Italic());
    EXPECT_EQ(contrast.TextColor(), QColor("#000000"));
    EXPECT_EQ(contrast.WarningColor(), QColor("#FFB700"));
}

// Dark and high contrast share everything but the font size and three colours.
TEST(Themes, DarkAndHighContrastDifferOnlyWhereTheyShould)
{
    const DarkBackgroundTheme dark;
    const HighContrastTheme contrast;
    const QStringList differing { "FontSize", "BackgroundColor", "TextColor", "LightColor" };
    const QMetaObject *type = &Theme::staticMetaObject;
    // Starting at propertyOffset() leaves out inherited properties such as objectName.
    for (int i = type->propertyOffset(); i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        SCOPED_TRACE(property.name());
        const bool same = property.read(&dark) == property.read(&contrast);
        // Works in both directions: an unlisted property that differs fails, and so does a listed
        // one that is equal. A deliberate new difference between the two themes therefore has to
        // be added to the list.
        EXPECT_EQ(same, !differing.contains(QString::fromLatin1(property.name())));
    }
}

} // namespace
