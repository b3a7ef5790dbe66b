#pragma once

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

public:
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

    bool Bold() const { return (static_cast<int32_t>(FontAttribute()) & 1) != 0; }
    bool Italic() const { return (static_cast<int32_t>(FontAttribute()) & 2) != 0; }
};
