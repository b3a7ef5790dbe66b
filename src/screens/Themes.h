#pragma once

#include "screens/Theme.h"

#include <array>

// A theme answered from one row of fixed values; the three themes differ only in their row.
class FixedTheme : public Theme {
public:
    // The colour texts in the order of Theme's colour properties: BackgroundColor to GreyColor, then
    // DisabledColor and DisabledTextColor.
    using ColourTexts = std::array<const char *, 13>;

    // The array is copied, but it holds pointers and not the characters, so the texts have to
    // outlive the theme; string literals do.
    FixedTheme(FontAttributes fontAttribute, int32_t fontSize, const ColourTexts &colours)
        : fontAttribute(fontAttribute)
        , fontSize(fontSize)
        , colours(colours)
    {
    }

    FontAttributes FontAttribute() const override { return fontAttribute; }
    int32_t FontSize() const override { return fontSize; }
    QColor BackgroundColor() const override { return colour(0); }
    QColor GradColorEn() const override { return colour(1); }
    QColor GradColorTo() const override { return colour(2); }
    QColor GradColorTre() const override { return colour(3); }
    QColor NavColor() const override { return colour(4); }
    QColor TextColor() const override { return colour(5); }
    QColor LightColor() const override { return colour(6); }
    QColor SuccessColor() const override { return colour(7); }
    QColor FailColor() const override { return colour(8); }
    QColor WarningColor() const override { return colour(9); }
    QColor GreyColor() const override { return colour(10); }
    QColor DisabledColor() const override { return colour(11); }
    QColor DisabledTextColor() const override { return colour(12); }

private:
    // A slot above 10 throws std::out_of_range; a text that names no colour gives an invalid
    // QColor.
    QColor colour(size_t slot) const { return QColor(QLatin1String(colours.at(slot))); }

    FontAttributes fontAttribute;
    int32_t fontSize;
    ColourTexts colours;
};

// The three rows of fixed values. A disabled button is grey where the page is white, and in the dark
// theme, whose enabled buttons are black, it is drawn flat on the page's grey.
namespace ThemeRows {
using Font = Theme::FontAttributes;
inline constexpr FixedTheme::ColourTexts DefaultColours { "#FFFFFF", "#65D8AB", "#4DAAD7", "#05394A",
    "#05394A", "#05394A", "#D1EBF3", "#6EC576", "#EF7070", "#F0CA83", "#E2E2E2", "#E2E2E2", "#5E5E5E" };
inline constexpr FixedTheme::ColourTexts DarkColours { "#999999", "#000000", "#000000", "#000000", "#000000",
    "#FFFFFF", "#000000", "#00FF00", "#FF0000", "#FFB700", "#E2E2E2", "#999999", "#2E2E2E" };
inline constexpr FixedTheme::ColourTexts HighContrastColours { "#FFFFFF", "#000000", "#000000", "#000000",
    "#000000", "#000000", "#FFFFFF", "#00FF00", "#FF0000", "#FFB700", "#E2E2E2", "#E2E2E2", "#5E5E5E" };
} // namespace ThemeRows

// The company colours on white.
class DefaultTheme : public FixedTheme {
public:
    DefaultTheme()
        : FixedTheme(ThemeRows::Font::None, 18, ThemeRows::DefaultColours)
    {
    }
};

// White text on grey, in bold and at size 22, where the other two themes use 18.
class DarkBackgroundTheme : public FixedTheme {
public:
    DarkBackgroundTheme()
        : FixedTheme(ThemeRows::Font::Bold, 22, ThemeRows::DarkColours)
    {
    }
};

// Bold like the dark theme but at the default theme's size, with black text on white.
class HighContrastTheme : public FixedTheme {
public:
    HighContrastTheme()
        : FixedTheme(ThemeRows::Font::Bold, 18, ThemeRows::HighContrastColours)
    {
    }
};
