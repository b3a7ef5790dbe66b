/*
 * Walks the text once, giving backslashes and the common breaks short escapes and testing every
 * other character by its Unicode category.
 */
#include "core/OutsideText.h"

namespace OutsideText {
namespace {

bool isControl(QChar character)
{
    // Going by category also catches invisible characters outside ASCII, such as U+202E, which
    // reverses the text direction.
    switch (character.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString Escaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        switch (character.unicode()) {
        // Doubled so that a typed backslash and n stays distinct from an escaped line feed.
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (isControl(character))
                escaped += QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += character;
        }
    }
    return escaped;
}

} // namespace OutsideText
