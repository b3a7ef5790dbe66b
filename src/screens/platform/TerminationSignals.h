#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the application through its own quit, as closing its window does, when the desktop ends it
// (SIGTERM at logout or shutdown) or the user presses Ctrl-C in its terminal (SIGINT). The signal
// handler only writes a byte to a socket; the quit runs on the user-interface thread.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    void quit();

    QSocketNotifier *notifier = nullptr;
};
