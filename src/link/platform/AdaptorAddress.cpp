/*
 * Turns the low 48 bits of a number into colon-separated hexadecimal pairs: 0x1A2B becomes
 * 00:00:00:00:1a:2b.
 */
#include "link/platform/AdaptorAddress.h"

#include <QStringList>

QString FormatAdaptorAddress(uint64_t address)
{
    const QString digits = QStringLiteral("%1").arg(address & 0xFFFFFFFFFFFFULL, 12, 16, QLatin1Char('0'));
    QStringList groups;
    for (int at = 0; at < digits.size(); at += 2)
        groups << digits.mid(at, 2);
    return groups.join(QLatin1Char(':'));
}
