#pragma once

#include "core/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

// Sends the application log to /dev/null, so that a fuzzer's millions of runs neither fill a real
// log nor wait for the disk.
inline void DiscardApplicationLog()
{
    static QTemporaryDir home;
    setenv("XDG_DATA_HOME", QFile::encodeName(home.path()).constData(), 1);
    const QString log = Logging::LogFilePath();
    QDir().mkpath(QFileInfo(log).absolutePath());
    QFile::link(QStringLiteral("/dev/null"), log);
}

// Runs work and lets through only the exceptions it is documented to raise; any other escapes and
// ends the fuzzer with a crash.
template <class... Documented, class Work> void AllowOnly(Work work)
{
    try {
        work();
    } catch (const std::exception &error) {
        if (!(dynamic_cast<const Documented *>(&error) || ...))
            throw;
    }
}
