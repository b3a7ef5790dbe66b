#include "screens/platform/WexaApplication.h"

#include "screens/Failures.h"

WexaApplication::WexaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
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
