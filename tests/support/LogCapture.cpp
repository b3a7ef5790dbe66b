/*
 * Remembers the log's size at construction and later reads from that offset, so earlier entries
 * are left out.
 */
#include "support/LogCapture.h"

#include "core/Logging.h"

#include <QFile>

// A log file that does not exist yet has size 0.
LogCapture::LogCapture()
    : start(QFile(Logging::LogFilePath()).size())
{
}

QStringList LogCapture::Texts() const
{
    QFile file(Logging::LogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(start);
    QStringList texts;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.section(QLatin1Char('\t'), 1);
    return texts;
}
