/*
 * Builds the tracker text by walking the format, copying what stands between the braces and
 * replacing each item with a title or a number from formatNumber. An item with any other index,
 * {0} included, adds nothing. An opening brace without a closing one is copied along with the rest
 * of the format.
 */
#include "screens/SensorChart.h"

#include <cmath>

namespace {

QString formatNumber(double value, QStringView format)
{
    const qsizetype point = format.indexOf(u'.');
    if (format.isEmpty())
        return QString::number(value);
    int required = 0;
    int allowed = 0;
    if (point >= 0)
        for (const QChar digit : format.mid(point + 1)) {
            if (digit == u'0')
                ++required;
            if (digit == u'0' || digit == u'#')
                ++allowed;
        }
    QString text = QString::number(value, 'f', allowed);
    // Only the optional places may lose zeros: with "0.##", 1.50 becomes 1.5, and 2.00 becomes 2
    // once its bare point goes too. With "0.0#", 2.00 stops at 2.0.
    if (allowed > required) {
        qsizetype end = text.size();
        while (end > text.size() - (allowed - required) && text[end - 1] == u'0')
            --end;
        if (text[end - 1] == u'.')
            --end;
        text.truncate(end);
    }
    // A value that rounds to zero shows no sign.
    if (text.startsWith(u'-') && text.mid(1).toDouble() == 0)
        text.remove(0, 1);
    return text;
}

} // namespace

QString FormatTracker(QStringView format, const QString &xTitle, double x, const QString &yTitle, double y)
{
    QString out;
    qsizetype at = 0;
    while (at < format.size()) {
        const qsizetype open = format.indexOf(u'{', at);
        const qsizetype close = open < 0 ? -1 : format.indexOf(u'}', open);
        if (close < 0) {
            out += format.mid(at);
            break;
        }
        out += format.mid(at, open - at);
        const QStringView item = format.mid(open + 1, close - open - 1);
        const qsizetype colon = item.indexOf(u':');
        const QStringView index = colon < 0 ? item : item.left(colon);
        // An item without a colon gets an empty format, which formatNumber answers with Qt's
        // default number text.
        const QStringView numberFormat = colon < 0 ? QStringView() : item.mid(colon + 1);
        if (index == u"1")
            out += xTitle;
        else if (index == u"2")
            out += formatNumber(x, numberFormat);
        else if (index == u"3")
            out += yTitle;
        else if (index == u"4")
            out += formatNumber(y, numberFormat);
        at = close + 1;
    }
    return out;
}
