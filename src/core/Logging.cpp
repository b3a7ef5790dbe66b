#include "core/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>

namespace {

// Serialises appends so entries from several threads never interleave.
QMutex &appendLock()
{
    static QMutex lock;
    return lock;
}

// The locale's long date and long time, without the time-zone name Qt adds to the long time.
QString fullDateLongTimePattern()
{
    const QLocale locale = QLocale::system();
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    time.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
    return locale.dateFormat(QLocale::LongFormat) + QLatin1Char(' ') + time;
}

} // namespace

QString Logging::LogFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(GlobalValues::LoggingFileName + QStringLiteral(".txt"));
}

QString Logging::FormatEntry(const QDateTime &time, const QString &text)
{
    QString entry = QLocale::system().toString(time, fullDateLongTimePattern()) + QLatin1Char('\t') + text;
    if (!entry.endsWith(QLatin1Char('\n')))
        entry += QLatin1Char('\n');
    return entry;
}

void Logging::WriteToLogs(const QString &ExceptionMessage)
{
    try {
        const QByteArray entry = FormatEntry(QDateTime::currentDateTime(), ExceptionMessage).toUtf8();
        const QString path = LogFilePath();
        const QMutexLocker locker(&appendLock());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // One write of the whole entry on a file opened for appending keeps entries whole.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(entry) != entry.size())
            std::fprintf(stderr, "application log not written: %s\n", qPrintable(file.errorString()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "application log not written: %s\n", error.what());
    }
}
