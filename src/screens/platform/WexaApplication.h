#pragma once

#include <QApplication>
#include <QThreadPool>

// The Qt application, which reports a failure that escapes an event handler instead of ending, and
// reads the system's fonts and loads the image plugins in the background while the shell loads.
class WexaApplication : public QApplication {
public:
    WexaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Waits for its work before the application goes.
    QThreadPool backgroundLoading;
};
