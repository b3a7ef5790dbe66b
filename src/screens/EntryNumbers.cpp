/*
 * Converts between float and text without regard to the user's locale.
 */
#include "screens/EntryNumbers.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>

QString ShownNumber(float value)
{
    std::array<char, 32> text {};
    const std::to_chars_result end = std::to_chars(text.data(), text.data() + text.size(), value);
    return QString::fromLatin1(text.data(), end.ptr - text.data());
}

std::optional<float> ReadNumber(const QString &text)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(text, &ok);
    // A text such as "inf" or "nan" can parse successfully, so finiteness is tested separately.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
