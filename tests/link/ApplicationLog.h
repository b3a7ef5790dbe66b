#pragma once

#include "core/Logging.h"

#include <QFile>
#include <QString>

// The application log as the tests read it back.
namespace ApplicationLog {

inline QString Text()
{
    QFile file(Logging::LogFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline qsizetype Count(const QString &text)
{
    return Text().count(text);
}

inline void Clear()
{
    QFile::remove(Logging::LogFilePath());
}

} // namespace ApplicationLog
