#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Negates a boolean for bindings. The bindings that use it are one-way; the way back negates too.
class InverseBoolConverter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Throws std::invalid_argument for a value that is not a boolean.
    static bool Negate(const QVariant &value);

    // In QML a value that is not a boolean raises a type error.
    Q_INVOKABLE QVariant Convert(const QVariant &value, const QVariant &targetType = {},
        const QVariant &parameter = {}, const QVariant &culture = {}) const;
    Q_INVOKABLE QVariant ConvertBack(const QVariant &value, const QVariant &targetType = {},
        const QVariant &parameter = {}, const QVariant &culture = {}) const;
};
