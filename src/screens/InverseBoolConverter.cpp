/*
 * Negates a boolean strictly: Negate throws on another type, and Convert turns that exception into
 * a script error.
 */
#include "screens/InverseBoolConverter.h"

#include <QJSEngine>
#include <stdexcept>

bool InverseBoolConverter::Negate(const QVariant &value)
{
    // QVariant would otherwise convert numbers and strings to a boolean silently.
    if (value.typeId() != QMetaType::Bool)
        throw std::invalid_argument("InverseBoolConverter converts booleans only");
    return !value.toBool();
}

QVariant InverseBoolConverter::Convert(
    const QVariant &value, const QVariant &, const QVariant &, const QVariant &) const
{
    try {
        return Negate(value);
    } catch (const std::invalid_argument &error) {
        // With no engine attached to this object, the caller just gets an invalid QVariant.
        if (QJSEngine *engine = qjsEngine(this))
            engine->throwError(QJSValue::TypeError, QString::fromUtf8(error.what()));
        return {};
    }
}

QVariant InverseBoolConverter::ConvertBack(const QVariant &value, const QVariant &targetType,
    const QVariant &parameter, const QVariant &culture) const
{
    // Negation is its own inverse.
    return Convert(value, targetType, parameter, culture);
}
