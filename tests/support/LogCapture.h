#pragma once

#include <QStringList>

// The application-log entries written since construction, each without its time stamp and tab.
// Entries are taken one per line, so it suits texts without line feeds.
class LogCapture {
public:
    LogCapture();
    QStringList Texts() const;

private:
    qint64 start;
};
