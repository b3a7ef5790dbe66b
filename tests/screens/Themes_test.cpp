/*
 * Checks how theme names are resolved, which colours and fonts the theme classes answer, and how
 * contrast between two colours is measured. The lookup tests go through SettingsViewModel, while
 * the others build theme objects directly and read them without changing anything. One test walks
 * the property list of Theme, so it also covers properties added there later. The readability
 * tests join both halves by feeding theme colours into the contrast functions.
 */
#include "screens/Contrast.h"
#include "screens/SettingsViewModel.h"
#include "screens/Themes.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

TEST(Themes, AreFoundByTheirExactName)
{
    struct Case {
        QString name;
        // Points at a typeid result, which lives for the whole program, so the table can keep bare
        // pointers. Null means that the lookup must return no theme.
        const std::type_info *expected; // the theme class, or none
    };
    // Besides the three valid names, the table holds near misses: other letter case, a missing or
    // leading space, and both the empty and the null string.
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
        // typeid applied to a reference to a polymorphic class gives the type of the actual
        // object, so this tells a DarkBackgroundTheme from another Theme.
        const Theme &found = *theme;
        EXPECT_EQ(typeid(found), *c.expected);
    }
}

TEST(Themes, EachReadGivesAFreshEqualOpaqueColour)
{
    const DarkBackgroundTheme theme;
    EXPECT_EQ(theme.BackgroundColor(), theme.BackgroundColor());
    EXPECT_EQ(theme.BackgroundColor(), QColor("#999999"));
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
    // And in the disabled look, which follows the background.
    const QStringList differing { "FontSize", "BackgroundColor", "TextColor", "LightColor", "DisabledColor",
        "DisabledTextColor" };
    const QMetaObject *type = &Theme::staticMetaObject;
    // Starting at propertyOffset leaves out what Theme inherits, such as objectName from QObject.
    // Properties that a subclass declares itself are not visited either.
    for (int i = type->propertyOffset(); i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        SCOPED_TRACE(property.name());
        // The comparison works both ways: an unlisted property must be equal in both themes, and a
        // listed one must really differ. A new Theme property with different values therefore has
        // to be added to the list.
        const bool same = property.read(&dark) == property.read(&contrast);
        EXPECT_EQ(same, !differing.contains(QString::fromLatin1(property.name())));
    }
}

// The colours the screens choose where a page leaves a text's colour open: the theme's text colour
// where it reads, else black.
TEST(Themes, ChooseTextColoursThatRead)
{
    const DefaultTheme light;
    const DarkBackgroundTheme dark;
    const HighContrastTheme contrast;
    const struct {
        const Theme *theme;
        const char *onWhite;
        const char *onBackground;
        const char *onSuccess;
    } cases[] = {
        { &light, "#05394A", "#05394A", "#05394A" },
        { &dark, "#000000", "#000000", "#000000" },
        { &contrast, "#000000", "#000000", "#000000" },
    };
    for (const auto &c : cases) {
        const Theme &theme = *c.theme;
        SCOPED_TRACE(theme.metaObject()->className());
        EXPECT_EQ(theme.TextOnWhiteColor(), QColor(c.onWhite));
        EXPECT_EQ(theme.TextOnBackgroundColor(), QColor(c.onBackground));
        EXPECT_EQ(theme.TextOnSuccessColor(), QColor(c.onSuccess));
        EXPECT_GE(Contrast::Ratio(theme.DisabledTextColor(), theme.DisabledColor()), Contrast::Readable);
        EXPECT_GE(Contrast::Ratio(theme.PlaceholderTextColor(), Qt::white), Contrast::Readable);
    }
}

TEST(Contrast, RatiosOfKnownPairs)
{
    // The expected ratios fit (lighter + 0.05) / (darker + 0.05) on relative luminance: white and
    // black give 1.05 / 0.05 = 21. Swapping the arguments must not change the result.
    EXPECT_DOUBLE_EQ(Contrast::Ratio(Qt::black, Qt::white), 21);
    EXPECT_DOUBLE_EQ(Contrast::Ratio(Qt::white, Qt::black), 21);
    EXPECT_DOUBLE_EQ(Contrast::Ratio(QColor("#999999"), QColor("#999999")), 1);
    EXPECT_NEAR(Contrast::Ratio(Qt::white, QColor("#999999")), 2.85, 0.01);
    EXPECT_NEAR(Contrast::Ratio(Qt::white, QColor("#00FF00")), 1.37, 0.01);
    EXPECT_NEAR(Contrast::Ratio(QColor("#7F7F7F"), Qt::white), 4.0, 0.01);
    // Half of black over white is 127.5 per channel, which rounds up to 128, hex 80.
    EXPECT_EQ(Contrast::Composite(Qt::black, 0.5, Qt::white).name(), "#808080");
    // The colour's own alpha counts as well as the opacity argument: a fully transparent black at
    // opacity 1 leaves the background as it was.
    EXPECT_EQ(Contrast::Composite(QColor(0, 0, 0, 0), 1, QColor("#999999")).name(), "#999999");
}

} // namespace
