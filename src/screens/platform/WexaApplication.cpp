#include "screens/platform/WexaApplication.h"

#include "screens/Failures.h"

#include <QFontDatabase>
#include <QImageReader>

WexaApplication::WexaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The shell's first frame would otherwise wait for the font database and for the image plugins,
    // which Qt Quick loads at its first image: read and loaded here, they overlap with loading the
    // shell.
    backgroundLoading.start([] {
        QFontDatabase::families();
        QImageReader::supportedImageFormats();
    });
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
