#include "screens/platform/WexaApplication.h"

#include "screens/Failures.h"

#include <QFontDatabase>

WexaApplication::WexaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The first text of the shell would otherwise wait for the font database to be read: done here
    // it overlaps with loading the shell.
    fontReading.start([] { QFontDatabase::families(); });
}

bool WexaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Failures::ReportUnhandled(std::current_exception());
        return true;
    }
}
