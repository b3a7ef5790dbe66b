#pragma once

#include <QDateTime>
#include <QString>

namespace GlobalValues {
inline const QString LoggingFileName = QStringLiteral("WEXA_Application_Logs");
} // namespace GlobalValues

// The application log: one time-stamped entry per call, appended to a text file in the user's local
// application data folder. Safe to call from any thread; a failing append never reaches the caller.
class Logging {
public:
    static void WriteToLogs(const QString &ExceptionMessage);

    // Full path of the log file.
    static QString LogFilePath();

    // The entry WriteToLogs appends for the text at the given time.
    static QString FormatEntry(const QDateTime &time, const QString &text);
};
