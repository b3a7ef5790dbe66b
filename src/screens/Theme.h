#pragma once

#include "screens/Contrast.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>

// The fonts and colours every screen takes. A theme has no state: each colour read makes a fresh
// colour from the theme's colour text.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application chooses the theme")
    Q_PROPERTY(FontAttributes FontAttribute READ FontAttribute CONSTANT)
    Q_PROPERTY(int FontSize READ FontSize CONSTANT)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor CONSTANT)
    Q_PROPERTY(QColor GradColorEn READ GradColorEn CONSTANT)
    Q_PROPERTY(QColor GradColorTo READ GradColorTo CONSTANT)
    Q_PROPERTY(QColor GradColorTre READ GradColorTre CONSTANT)
    Q_PROPERTY(QColor NavColor READ NavColor CONSTANT)
    Q_PROPERTY(QColor TextColor READ TextColor CONSTANT)
    Q_PROPERTY(QColor LightColor READ LightColor CONSTANT)
    Q_PROPERTY(QColor SuccessColor READ SuccessColor CONSTANT)
    Q_PROPERTY(QColor FailColor READ FailColor CONSTANT)
    Q_PROPERTY(QColor WarningColor READ WarningColor CONSTANT)
    Q_PROPERTY(QColor GreyColor READ GreyColor CONSTANT)
    // The two font attributes as QML's font takes them.
    Q_PROPERTY(bool Bold READ Bold CONSTANT)
    Q_PROPERTY(bool Italic READ Italic CONSTANT)
    // Where a page leaves a text's colour open: the theme's text colour where it reads on that
    // background, else black or white, whichever reads better. On the white frames and cells, on the
    // page background (the dialogs), and on the success colour.
    Q_PROPERTY(QColor TextOnWhiteColor READ TextOnWhiteColor CONSTANT)
    Q_PROPERTY(QColor TextOnBackgroundColor READ TextOnBackgroundColor CONSTANT)
    Q_PROPERTY(QColor TextOnSuccessColor READ TextOnSuccessColor CONSTANT)
    // A disabled button: its fill, and its text and border, which read on that fill. Of the screens'
    // own choice, apart from every enabled look of the theme.
    Q_PROPERTY(QColor DisabledColor READ DisabledColor CONSTANT)
    Q_PROPERTY(QColor DisabledTextColor READ DisabledTextColor CONSTANT)
    // An entry's placeholder on the white of the entries, in every theme.
    Q_PROPERTY(QColor PlaceholderTextColor READ PlaceholderTextColor CONSTANT)

public:
    // The values are separate bits, so 3 would stand for bold and italic together.
    enum class FontAttributes : int32_t { None = 0, Bold = 1, Italic = 2 };
    Q_ENUM(FontAttributes)

    virtual FontAttributes FontAttribute() const = 0;
    virtual int32_t FontSize() const = 0;
    virtual QColor BackgroundColor() const = 0;
    virtual QColor GradColorEn() const = 0;
    virtual QColor GradColorTo() const = 0;
    virtual QColor GradColorTre() const = 0;
    virtual QColor NavColor() const = 0;
    virtual QColor TextColor() const = 0;
    virtual QColor LightColor() const = 0;
    virtual QColor SuccessColor() const = 0;
    virtual QColor FailColor() const = 0;
    virtual QColor WarningColor() const = 0;
    virtual QColor GreyColor() const = 0;
    virtual QColor DisabledColor() const = 0;
    virtual QColor DisabledTextColor() const = 0;

    // The cast is needed because a scoped enumeration has no & operator. Bold is 1: 1 & 1 gives
    // true here and 1 & 2 gives false in Italic; None gives false in both.
    bool Bold() const { return (static_cast<int32_t>(FontAttribute()) & 1) != 0; }
    bool Italic() const { return (static_cast<int32_t>(FontAttribute()) & 2) != 0; }

    QColor TextOnWhiteColor() const { return ReadableOn(QColor(Qt::white)); }
    QColor TextOnBackgroundColor() const { return ReadableOn(BackgroundColor()); }
    QColor TextOnSuccessColor() const { return ReadableOn(SuccessColor()); }
    QColor PlaceholderTextColor() const { return QColor(QLatin1String("#5E5E5E")); }

private:
    QColor ReadableOn(const QColor &background) const
    {
        const QColor text = TextColor();
        if (Contrast::Ratio(text, background) >= Contrast::Readable)
            return text;
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        return Contrast::Ratio(black, background) >= Contrast::Ratio(white, background) ? black : white;
    }
};
