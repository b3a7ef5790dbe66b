#pragma once

#include <QApplication>

// The Qt application, which reports a failure that escapes an event handler instead of ending.
class WexaApplication : public QApplication {
public:
    WexaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
